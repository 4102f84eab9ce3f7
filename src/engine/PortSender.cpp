/*
 * Carries messages from the audio thread to a MIDI output at their due times. push fills the ring,
 * and run keeps calling service, which sends what is due and says how long to wait. The ring is
 * first in, first out, so a message is held back by an earlier one that is not yet due.
 */
#include "PortSender.h"

#include <cmath>

DawPortSender::DawPortSender (Clock clockToUse)
    : juce::Thread ("Quorvelle MIDI out"), clock (std::move (clockToUse))
{
}

DawPortSender::~DawPortSender()
{
    stop();
}

bool DawPortSender::push (juce::uint8 status, juce::uint8 data1, juce::uint8 data2, double dueMs) noexcept
{
    PortMessage message;
    message.bytes[0] = status;
    message.bytes[1] = data1;
    message.bytes[2] = data2;
    message.dueMs = dueMs;

    const auto queued = ring.push (message);
    if (! queued)
        droppedMessages.fetch_add (1);

    wakeEvent.signal();
    return queued;
}

void DawPortSender::start (MidiDeviceOutput* outputToUse)
{
    if (isThreadRunning())
        return;

    output = outputToUse;
    startThread();
}

void DawPortSender::stop()
{
    signalThreadShouldExit();
    // Signalled after the exit flag is set, so an idling thread wakes, sees the flag and ends
    // without sitting out its wait.
    wakeEvent.signal();
    stopThread (1000);

    // Whatever is still queued is due within a block: a note-off left behind would hang in the DAW.
    ring.drain ([this] (const PortMessage& message)
    {
        if (output != nullptr)
            output->send (message.bytes, 3);
    });

    output = nullptr;
}

int DawPortSender::sleepFor (double dueMs, double nowMs) noexcept
{
    // A message 2.7 ms away gives 2, one 0.4 ms away gives 1, and one 50 ms away gives 4 and is
    // then checked again.
    return juce::jlimit (minSleepMs, maxSleepMs, (int) std::floor (dueMs - nowMs));
}

DawPortSender::Pause DawPortSender::service (double nowMs) noexcept
{
    PortMessage message;

    for (;;)
    {
        if (ring.getNumReady() < 1)
            return {};

        ring.peek (message);

        if (message.dueMs > nowMs)
        {
            if (message.dueMs < 0.0)
                return {};

            return { false, sleepFor (message.dueMs, nowMs) };
        }

        if (output != nullptr)
            output->send (message.bytes, 3);

        ring.pop (message);
    }
}

void DawPortSender::run()
{
    while (! threadShouldExit())
    {
        const auto pause = service (clock());

        if (threadShouldExit())
            break;

        if (pause.untilWoken)
            wakeEvent.wait (idleWaitMs);
        else
            juce::Thread::sleep (pause.ms);
    }
}
