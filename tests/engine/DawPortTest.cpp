/*
 * Runs the plug-in's processor block by block on a simulated clock and checks what it queues for a
 * MIDI port that a DAW listens to. Marker pairs, controllers 118 and 119 on channel 16, go out
 * first; once such a pair comes back the link counts as live and notes follow. The feed tests read
 * the rig's queue, the echo tests write the processor's internal marker state and call
 * takeMarkerEcho directly, and the lifetime tests swap in their own port opener and call
 * updateDawPort. In a feed test a marker has to be queued before its echo can be handed to a later
 * block.
 */
#include "PortRig.h"

#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

#include <map>
#include <set>

using portrig::Queued;

namespace
{
    // Markers and notes share one queue. The result holds copies in queue order, so it stays valid
    // after the queue is cleared, and note-ons and note-offs can be replayed in sequence.
    std::vector<Queued> notesOf (const std::vector<Queued>& entries)
    {
        std::vector<Queued> notes;
        for (const auto& entry : entries)
            if (entry.isNote())
                notes.push_back (entry);
        return notes;
    }

    /** A host that plays from the start with "sync" on and has seen the port's marker come back. */
    struct EchoedRig : public portrig::Rig
    {
        double echoMs = 0.0;

        EchoedRig()
        {
            block();                        // the first marker goes out while the host is stopped
            runFor (50.0);
            host.isPlaying = true;
            // Read before block(), which moves the clock on, so this is the start time of the
            // block that carries the echo. The 700 ms timeout is measured from here.
            echoMs = nowMs;
            block (echoOfLastMarker());
        }
    };
}

//==============================================================================
TEST (DawPortFeed, StoppedHostGetsOnlyAMarkerPairEvery200Ms)
{
    portrig::Rig rig;
    rig.runFor (1000.0);

    std::vector<Queued> highs;
    for (const auto& entry : rig.queued)
    {
        ASSERT_TRUE (entry.isMarker()) << std::hex << entry.status;
        // Markers are due at the start of the block that queues them, unlike ordinary notes, which
        // are due a block later.
        EXPECT_EQ (entry.dueMs, entry.blockNowMs);
        // Controller 118 carries the high half of a marker, so counting it counts pairs.
        if (entry.data1 == 118)
            highs.push_back (entry);
    }

    // The time is checked once a block, so a gap runs past 200 ms by up to one block. With blocks
    // of 512 samples at 48 kHz (10.67 ms) the 19th block is the first beyond it, at 202.67 ms:
    // pairs at 0, 202.7, 405.3, 608 and 810.7 ms make five.
    ASSERT_EQ (highs.size(), 5u);
    for (size_t i = 1; i < highs.size(); ++i)
    {
        const auto gap = highs[i].dueMs - highs[i - 1].dueMs;
        EXPECT_GT (gap, 200.0);
        EXPECT_LE (gap, 200.0 + rig.blockMs());
    }
}

TEST (DawPortFeed, NothingQueuedWhilePortClosedOrEverySwitchOff)
{
    portrig::Rig closed;
    // The host plays and the record switches keep their defaults, so the closed port alone has to
    // keep the queue empty.
    closed.processor.published.dawPortOpen = false;
    closed.host.isPlaying = true;
    closed.runFor (500.0);
    EXPECT_TRUE (closed.queued.empty());

    // "recordMelody" alone counts only with "autoMelody" on.
    portrig::Rig off;
    portrig::setParameter (off.processor, ParameterIds::recordChords, 0.0f);
    portrig::setParameter (off.processor, ParameterIds::recordBass, 0.0f);
    portrig::setParameter (off.processor, ParameterIds::recordMelody, 1.0f);
    portrig::setParameter (off.processor, ParameterIds::autoMelody, 0.0f);
    off.runFor (500.0);
    // The host is stopped in this half, so markers are the traffic that would show up if one of
    // the switches still counted.
    EXPECT_TRUE (off.queued.empty());
}

TEST (DawPortFeed, WithoutEchoNoNoteIsSent)
{
    portrig::Rig rig;
    rig.host.isPlaying = true;
    rig.runFor (1000.0);

    // Markers must still go out here: without them no echo could ever come back and the feed could
    // not start.
    EXPECT_FALSE (rig.queued.empty());
    EXPECT_TRUE (notesOf (rig.queued).empty());
    EXPECT_FALSE (rig.processor.published.dawLinkLive.load());
}

TEST (DawPortFeed, EchoStartsTheFeedWithCatchUpNotesOfWhatSounds)
{
    portrig::Rig rig;
    // Queues the marker that is echoed below. The next one is not due until more than 200 ms
    // later, so after 150 ms this is still the last marker.
    rig.block();
    rig.host.isPlaying = true;
    rig.runFor (150.0);             // chords sound, nothing of them is sent yet
    ASSERT_TRUE (notesOf (rig.queued).empty());

    std::vector<int> sounding;
    // The chord sounds on channel 1 inside the plug-in and goes out on channel 15 of the port,
    // which is status 0x9e below.
    for (int i = 0; i < internals (rig.processor).activeNotes.size(); ++i)
        if (internals (rig.processor).activeNotes[i].channel == 1)
            sounding.push_back (internals (rig.processor).activeNotes[i].note);
    ASSERT_FALSE (sounding.empty());

    const auto now = rig.nowMs.load();
    const auto started = notesOf (rig.block (rig.echoOfLastMarker()));

    std::vector<int> caughtUp;
    for (const auto& note : started)
    {
        // A note due at the start of this block is a catch-up note; events of the block itself are
        // due at least one block later.
        if (note.dueMs == now && note.status == 0x9e)
        {
            EXPECT_EQ (note.data2, 90);
            caughtUp.push_back (note.data1);
        }
    }

    // Compares order as well as content: the catch-up follows the order of activeNotes.
    EXPECT_EQ (caughtUp, sounding);
}

TEST (DawPortFeed, PartsGoOutOnThePortChannelsOneBlockAhead)
{
    EchoedRig rig;
    rig.runFor (500.0);

    const auto notes = notesOf (rig.queued);
    ASSERT_FALSE (notes.empty());

    for (const auto& note : notes)
    {
        // The low nibble counts channels from 0, so 0x9e is channel 15 and 0x9f is channel 16.
        const auto channel = (note.status & 0x0f) + 1;
        EXPECT_TRUE (channel == 15 || channel == 16) << channel;
        if (note.dueMs == note.blockNowMs)
            continue; // the catch-up at the start

        // An event keeps its offset within the block and gains one block of delay. At 10.67 ms a
        // block, sample 0 is due 10.67 ms ahead and sample 511 about 21.31 ms, just short of two
        // blocks.
        EXPECT_GE (note.dueMs, note.blockNowMs + rig.blockMs());
        EXPECT_LT (note.dueMs, note.blockNowMs + 2.0 * rig.blockMs());
    }

    // Bass on 16 goes only while its switch is on.
    portrig::setParameter (rig.processor, ParameterIds::recordBass, 0.0f);
    // Drops what was queued while the bass switch was still on, so the loop below sees notes sent
    // after the change.
    rig.queued.clear();
    rig.runFor (500.0);
    for (const auto& note : notesOf (rig.queued))
    {
        // Note-offs on channel 16 are let through, since bass notes that sound when the switch
        // goes off still have to end.
        if ((note.status & 0xf0) == 0x90)
        {
            EXPECT_EQ ((note.status & 0x0f) + 1, 15);
        }
    }
}

TEST (DawPortFeed, EventAtSample100OfA512BlockAt48kIsDue12Point75MsAhead)
{
    portrig::Rig rig;
    // The link is brought up while the host is stopped, so the later start of playback is not
    // mixed up with the arrival of the echo.
    rig.block();
    rig.runFor (50.0);
    rig.block (rig.echoOfLastMarker());

    // The host starts 100 samples before the second bar, where the chain's second chord begins.
    rig.host.isPlaying = true;
    rig.host.samplePosition = 96000 - 100;
    const auto now = rig.nowMs.load();
    const auto queued = notesOf (rig.block());

    bool found = false;
    // Playback begins inside the first chord, whose notes may be caught up at the block's start.
    // Leaving out notes due now keeps the second chord, which begins 100 samples in.
    for (const auto& note : queued)
        if (note.status == 0x9e && note.dueMs != now)
        {
            // 100 samples at 48 kHz are 2.0833 ms and the block of delay is 512 / 48 = 10.6667 ms,
            // together 12.75 ms.
            EXPECT_DOUBLE_EQ (note.dueMs, now + 12.75);
            found = true;
        }

    EXPECT_TRUE (found);
}

TEST (DawPortFeed, EchoesStoppingFor700MsEndEverySoundingNote)
{
    EchoedRig rig;
    rig.runFor (300.0);

    // The notes the DAW has been told to hold, as channel nibble and note number.
    std::set<std::pair<int, int>> on;
    auto follow = [&on] (const std::vector<Queued>& notes)
    {
        for (const auto& note : notes)
        {
            const auto key = std::make_pair (note.status & 0x0f, note.data1);
            if ((note.status & 0xf0) == 0x90)
                on.insert (key);
            else
                on.erase (key);
        }
    };

    follow (notesOf (rig.queued));
    ASSERT_FALSE (on.empty());
    EXPECT_TRUE (rig.processor.published.dawLinkLive.load());

    // The feed runs while now - echo < 700, then stops with note-offs due now.
    std::vector<Queued> stopBlock;
    // The limit of 800 ms ends the loop if the feed fails to stop; the assertion after it then
    // reports the empty block.
    while (stopBlock.empty() && rig.nowMs < rig.echoMs + 800.0)
    {
        const auto now = rig.nowMs.load();
        const auto notes = notesOf (rig.block());
        // Block starts are 10.67 ms apart, so the first one at or past 700 ms comes 66 blocks
        // after the echo, at 704 ms. Its notes are kept out of follow(), because the checks below
        // need them one by one.
        if (now - rig.echoMs >= 700.0)
            stopBlock = notes;
        else
            follow (notes);
    }

    ASSERT_FALSE (stopBlock.empty());
    // Everything in the stopping block has to be a note-off, so no new note may start in the block
    // that ends the feed.
    for (const auto& note : stopBlock)
    {
        EXPECT_EQ (note.status & 0xf0, 0x80);
        EXPECT_EQ (note.data2, 0);
        EXPECT_EQ (note.dueMs, note.blockNowMs);
        on.erase (std::make_pair (note.status & 0x0f, note.data1));
    }
    EXPECT_TRUE (on.empty()) << "notes left sounding in the DAW: " << on.size();

    rig.queued.clear();
    rig.runFor (300.0);
    EXPECT_TRUE (notesOf (rig.queued).empty());
    EXPECT_FALSE (rig.processor.published.dawLinkLive.load());
}

TEST (DawPortFeed, FeedStartingWithAChordSendsThatChordOnce)
{
    // The host starts in the block in which the echo arrives, so the first chord starts there too.
    EchoedRig rig;

    // Such a chord could go out twice, once as catch-up due now and once as an event due a block
    // later. Counting note-ons by channel and note shows the double.
    std::map<std::pair<int, int>, int> noteOns;
    for (const auto& note : notesOf (rig.queued))
        if ((note.status & 0xf0) == 0x90)
            ++noteOns[{ note.status & 0x0f, note.data1 }];

    ASSERT_FALSE (noteOns.empty());
    for (const auto& [key, count] : noteOns)
        EXPECT_EQ (count, 1) << "channel " << key.first + 1 << " note " << key.second;
}

TEST (DawPortFeed, HostStopEndsTheNotesItSentInThatBlock)
{
    EchoedRig rig;
    rig.runFor (300.0);
    rig.host.isPlaying = false;
    rig.block();
    rig.runFor (100.0);

    std::map<std::pair<int, int>, int> balance;
    // Adds one for a note-on and takes one away for a note-off, over the whole run from the first
    // echo to after the stop.
    for (const auto& note : notesOf (rig.queued))
        balance[{ note.status & 0x0f, note.data1 }] += (note.status & 0xf0) == 0x90 ? 1 : -1;

    // A negative balance is accepted, since a spare note-off leaves nothing sounding. A positive
    // one is a note left hanging in the DAW.
    for (const auto& [key, count] : balance)
        EXPECT_LE (count, 0) << "channel " << key.first + 1 << " note " << key.second;
}

//==============================================================================
TEST (DawPortEcho, MarkerCountsOnlyWhenItsIdReturnsWithin1500Ms)
{
    struct Case
    {
        const char* name;
        double sentAgoMs;
        bool withHigh;
        // Added to the id that was sent: 1 returns 0x1235, which no entry of the ring holds.
        int idOffset;
        bool counts;
    };

    const Case cases[] = {
        { "fresh echo", 50.0, true, 0, true },
        { "just under 1.5 s", 1499.0, true, 0, true },
        { "1.5 s old", 1500.0, true, 0, false },
        { "unknown id", 50.0, true, 1, false },
        { "low without high", 50.0, false, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        portrig::Rig rig;
        auto& p = rig.processor;
        // The echo is stamped with the block's time, set by hand here because no block is run.
        internals (p).blockValues.nowMs = 10000.0;
        // The matching marker sits in slot 3 while a newer one fills slot 5, so the ring has to be
        // searched; comparing with the latest marker would not do.
        internals (p).markerRing[3] = { 0x1234, 10000.0 - c.sentAgoMs };
        internals (p).markerRing[5] = { 0x0042, 9990.0 };     // a second marker in flight

        // A MIDI data byte holds 7 bits, so the id travels in two halves. 0x1234 is 4660, sent as
        // 4660 / 128 = 36 and the remainder 52.
        const auto id = 0x1234 + c.idOffset;
        const juce::uint8 high[] = { 0xbf, 118, (juce::uint8) (id / 128) };
        const juce::uint8 low[] = { 0xbf, 119, (juce::uint8) (id % 128) };

        if (c.withHigh)
        {
            EXPECT_TRUE (p.takeMarkerEcho (high, 3));
        }
        // True means the message was taken as a marker and is kept from the input. That holds for
        // a low half that matches nothing, too.
        EXPECT_TRUE (p.takeMarkerEcho (low, 3));

        EXPECT_EQ (internals (p).lastEchoMs == 10000.0, c.counts);
        // The low half uses up the stored high half whether or not the id matched, and -1 means
        // none is waiting. A leftover high half could otherwise join the low half of a later
        // marker.
        EXPECT_EQ (internals (p).pendingEchoHigh, -1);
    }
}

TEST (DawPortEcho, OtherControllersAreLeftToTheInput)
{
    portrig::Rig rig;
    const juce::uint8 otherChannel[] = { 0xbe, 118, 1 };
    const juce::uint8 otherController[] = { 0xbf, 7, 100 };
    const juce::uint8 note[] = { 0x9f, 60, 100 };
    // The three messages each miss on one point: the right controller on channel 15, another
    // controller on channel 16, and a note on channel 16.
    EXPECT_FALSE (rig.processor.takeMarkerEcho (otherChannel, 3));
    EXPECT_FALSE (rig.processor.takeMarkerEcho (otherController, 3));
    EXPECT_FALSE (rig.processor.takeMarkerEcho (note, 3));
}

//==============================================================================
TEST (DawPortLifetime, PortIsPresentWhileARecordSwitchIsOn)
{
    ChordPlayerProcessor processor;
    // Shared with the output, which the processor destroys when the port closes, so the messages
    // can still be read afterwards.
    auto log = std::make_shared<portrig::SentLog>();
    std::vector<juce::String> names;
    processor.dawPortOpener = [&] (const juce::String& name) -> std::unique_ptr<MidiDeviceOutput>
    {
        names.push_back (name);
        return std::make_unique<portrig::FakeOutput> (log);
    };

    processor.updateDawPort();      // "recordChords" is on by default
    ASSERT_TRUE (processor.published.dawPortOpen.load());
    EXPECT_TRUE (internals (processor).portSender.isThreadRunning());
    EXPECT_EQ (names, std::vector<juce::String> { "Quorvelle" });

    processor.updateDawPort();
    // A further call with the port already open must not open a second one.
    EXPECT_EQ (names.size(), 1u);

    for (const auto* id : { ParameterIds::recordChords, ParameterIds::recordBass, ParameterIds::recordMelody })
        portrig::setParameter (processor, id, 0.0f);

    processor.updateDawPort();
    EXPECT_FALSE (processor.published.dawPortOpen.load());
    EXPECT_FALSE (internals (processor).portSender.isThreadRunning());
    EXPECT_EQ (internals (processor).dawPort, nullptr);

    // The port's channels are silenced before it goes.
    std::set<int> silenced;
    // Controller 123 is MIDI's All Notes Off.
    for (const auto& sent : log->copy())
        if ((sent.bytes[0] & 0xf0) == 0xb0 && sent.bytes[1] == 123)
            silenced.insert ((sent.bytes[0] & 0x0f) + 1);
    EXPECT_EQ (silenced, (std::set<int> { 13, 14, 15, 16 }));

    portrig::setParameter (processor, ParameterIds::recordBass, 1.0f);
    processor.updateDawPort();
    EXPECT_TRUE (processor.published.dawPortOpen.load());
    EXPECT_EQ (names.size(), 2u);
}

TEST (DawPortLifetime, PortThatCannotBeCreatedLeavesTheFeatureInert)
{
    portrig::Rig rig;
    auto& processor = rig.processor;
    // The rig starts with this flag set; clearing it makes the checks below depend on
    // updateDawPort.
    processor.published.dawPortOpen = false;

    int attempts = 0;
    processor.dawPortOpener = [&] (const juce::String&) -> std::unique_ptr<MidiDeviceOutput>
    {
        ++attempts;
        return {};
    };

    processor.updateDawPort();
    processor.updateDawPort();
    // A failed attempt is remembered, so repeated updates with unchanged switches do not call the
    // opener again.
    EXPECT_EQ (attempts, 1);
    EXPECT_FALSE (processor.published.dawPortOpen.load());
    EXPECT_FALSE (internals (processor).portSender.isThreadRunning());

    rig.host.isPlaying = true;
    rig.runFor (500.0);
    EXPECT_TRUE (rig.queued.empty());

    // Switching every record switch off and one on again tries once more.
    for (const auto* id : { ParameterIds::recordChords, ParameterIds::recordBass, ParameterIds::recordMelody })
        portrig::setParameter (processor, id, 0.0f);
    // This call in between lets the processor see all the switches off before one comes back on.
    processor.updateDawPort();
    portrig::setParameter (processor, ParameterIds::recordChords, 1.0f);
    processor.updateDawPort();
    EXPECT_EQ (attempts, 2);
}

TEST (DawPortLifetime, OpenPortSendsMarkersThroughTheSenderThread)
{
    ChordPlayerProcessor processor;
    auto log = std::make_shared<portrig::SentLog>();
    processor.dawPortOpener = [&] (const juce::String&) -> std::unique_ptr<MidiDeviceOutput>
    {
        return std::make_unique<portrig::FakeOutput> (log);
    };

    testsupport::FakePlayHead host;
    host.isPlaying = false;
    processor.setPlayHead (&host);
    processor.prepareToPlay (48000.0, 512);
    // Has to come before processBlock, so that the block finds the port open and queues its
    // marker.
    processor.updateDawPort();

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // The sender runs on its own thread. The loop waits at most 200 × 5 ms, one second, and ends
    // as soon as both halves of a marker have arrived.
    for (int i = 0; i < 200 && log->copy().size() < 2; ++i)
        juce::Thread::sleep (5);

    const auto sent = log->copy();
    ASSERT_GE (sent.size(), 2u);
    // The high half has to leave first, because a low half that arrives without one does not count
    // as an echo.
    EXPECT_EQ (sent[0].bytes[0], 0xbf);
    EXPECT_EQ (sent[0].bytes[1], 118);
    EXPECT_EQ (sent[1].bytes[1], 119);

    // The play head was declared after the processor and is destroyed before it, so the pointer is
    // taken back first.
    processor.setPlayHead (nullptr);
}
