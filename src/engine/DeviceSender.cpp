/*
 * Carries timed MIDI messages from one ring per part to that part's device. queue fills a ring,
 * and run calls sendDue about once a millisecond to pop and send what has come due. sendDue holds
 * sendLock throughout, so a device cannot be swapped in the middle of a send.
 */
#include "DeviceSender.h"

#include <limits>

DeviceSender::DeviceSender (const Outputs& outputsToSendTo)
    : juce::Thread ("Quorvelle MIDI devices"), outputs (outputsToSendTo)
{
    for (auto& ring : rings)
        ring = std::make_unique<TimedMidiRing> (ringBytes);
}

DeviceSender::~DeviceSender()
{
    stopThread (2000);
}

bool DeviceSender::queue (int part, double dueMs, const juce::uint8* data, int numBytes) noexcept
{
    if (part < 0 || part >= numParts)
        return false;

    return rings[(size_t) part]->push (dueMs, data, numBytes);
}

void DeviceSender::start()
{
    if (! isThreadRunning())
        startThread();
}

void DeviceSender::discard (int part) noexcept
{
    if (part >= 0 && part < numParts)
        rings[(size_t) part]->discard();
}

double DeviceSender::sendDue (double nowMs)
{
    const juce::ScopedLock scope (sendLock);
    auto next = std::numeric_limits<double>::max();

    for (int part = 0; part < numParts; ++part)
    {
        auto& ring = *rings[(size_t) part];
        double due = 0.0;

        while (ring.nextDue (due))
        {
            // Only the front of a ring is looked at, so a message that is not yet due also holds
            // back those behind it.
            if (due > nowMs)
            {
                next = juce::jmin (next, due);
                break;
            }

            int numBytes = 0;
            ring.pop (due, message.get(), numBytes);

            // Without a device the message is already popped and simply dropped, so it cannot
            // sound late once a device opens.
            if (auto* device = outputs[(size_t) part].get())
                device->send (message.get(), numBytes);
        }
    }

    return next;
}

void DeviceSender::run()
{
    while (! threadShouldExit())
    {
        sendDue (juce::Time::getMillisecondCounterHiRes());

        // The audio thread never signals this thread (signalling takes a lock), so it looks every millisecond.
        wait (1);
    }
}
