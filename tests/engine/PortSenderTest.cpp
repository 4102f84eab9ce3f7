/*
 * Checks that queued MIDI messages reach the port output in order and at their time, and what
 * happens when the ring is full or the sender stops. The fixture tests call service by hand with a
 * chosen time, so they need no thread and no waiting. The thread tests start the sender on the
 * real clock and read what arrived from a log shared with the fake output.
 */
#include "PortRig.h"

#include <gtest/gtest.h>

namespace
{
    struct SenderFixture : public ::testing::Test
    {
        std::shared_ptr<portrig::SentLog> log = std::make_shared<portrig::SentLog>();
        portrig::FakeOutput output { log };
        double nowMs = 0.0;
        // Declared last so that it is destroyed first, while the output and the nowMs its clock
        // reads still exist.
        DawPortSender sender { [this] { return nowMs; } };

        std::vector<int> sentNotes()
        {
            std::vector<int> notes;
            for (const auto& sent : log->copy())
                notes.push_back (sent.bytes[1]);
            return notes;
        }
    };
}

TEST_F (SenderFixture, ServiceSendsWhatIsDueInOrderThenSleepsUntilTheNext)
{
    sender.setOutput (&output);

    sender.push (0x9e, 60, 90, 10.0);
    sender.push (0x9e, 64, 90, 10.0);
    sender.push (0x8e, 60, 0, 20.0);

    const auto first = sender.service (15.0);
    EXPECT_EQ (sentNotes(), (std::vector<int> { 60, 64 }));
    EXPECT_FALSE (first.untilWoken);
    // The next message is 5 ms away, but a sleep is at most 4 ms.
    EXPECT_EQ (first.ms, 4);

    const auto waiting = sender.service (19.5);
    EXPECT_FALSE (waiting.untilWoken);
    // Half a millisecond is left, which is raised to the minimum of 1.
    EXPECT_EQ (waiting.ms, 1);
    EXPECT_EQ (sentNotes().size(), 2u);

    // A message due exactly now is sent, not left for the next call.
    const auto empty = sender.service (20.0);
    EXPECT_EQ (sentNotes(), (std::vector<int> { 60, 64, 60 }));
    EXPECT_TRUE (empty.untilWoken);
    EXPECT_EQ (empty.ms, DawPortSender::idleWaitMs);
}

TEST (PortSender, SleepIsTheWaitClampedToOneToFourMs)
{
    struct Case { double dueMinusNow; int sleep; };
    // The wait is cut to whole milliseconds before the limits apply, so 3.7 gives 3: the sender
    // wakes early and looks again instead of oversleeping.
    const Case cases[] = { { 0.2, 1 }, { 1.9, 1 }, { 2.0, 2 }, { 3.7, 3 }, { 4.0, 4 }, { 250.0, 4 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dueMinusNow);
        EXPECT_EQ (DawPortSender::sleepFor (100.0 + c.dueMinusNow, 100.0), c.sleep);
    }
}

TEST (PortSender, FullRingDropsTheNewMessageAndCountsIt)
{
    DawPortSender sender;
    int queued = 0;
    for (int i = 0; i < DawPortSender::ringSize + 10; ++i)
        queued += sender.push (0x9e, 60, 90, 0.0) ? 1 : 0;

    // One place of the ring stays empty, so it holds ringSize - 1 messages. Of ringSize + 10
    // pushes, 11 are therefore refused. No thread was started, so nothing drains the ring
    // meanwhile.
    EXPECT_EQ (queued, DawPortSender::ringSize - 1);
    EXPECT_EQ (sender.getDroppedCount(), 11);
}

TEST (PortSender, ThreadSendsEachMessageAtItsTimeInOrderAndStopsPromptly)
{
    auto log = std::make_shared<portrig::SentLog>();
    portrig::FakeOutput output { log };
    DawPortSender sender;
    sender.start (&output);

    // Let the thread fall into its idle wait first: a push has to wake it.
    juce::Thread::sleep (20);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    std::vector<double> due;
    for (int i = 0; i < 12; ++i)
    {
        due.push_back (start + 5.0 + 3.0 * i);
        sender.push (0x9e, (juce::uint8) (40 + i), 90, due.back());
    }

    // Polls for up to two seconds, because a busy machine may run the thread late. For the same
    // reason only the earliest time of each message is checked below.
    for (int i = 0; i < 400 && log->copy().size() < due.size(); ++i)
        juce::Thread::sleep (5);

    const auto sent = log->copy();
    ASSERT_EQ (sent.size(), due.size());
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ (sent[i].bytes[1], 40 + (int) i);
        EXPECT_GE (sent[i].atMs, due[i]);
    }

    // An idle sender waits on its wake event; stopping wakes it, so it ends well inside the 1 s timeout
    // rather than being killed.
    const auto stopStart = juce::Time::getMillisecondCounterHiRes();
    sender.stop();
    EXPECT_FALSE (sender.isThreadRunning());
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - stopStart, 1000.0);
}

TEST (PortSender, StopHandsOverWhatIsStillQueued)
{
    auto log = std::make_shared<portrig::SentLog>();
    portrig::FakeOutput output { log };
    DawPortSender sender;
    sender.start (&output);
    // Due a minute ahead, so only the stop can have sent it. A note-off lost here would leave its
    // note hanging.
    sender.push (0x8e, 60, 0, juce::Time::getMillisecondCounterHiRes() + 60000.0);
    sender.stop();

    ASSERT_EQ (log->copy().size(), 1u);
    EXPECT_EQ (log->copy()[0].bytes[0], 0x8e);
}
