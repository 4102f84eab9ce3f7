#pragma once

#include "MidiDeviceOutput.h"
#include "Ring.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

/** The record-into-DAW port's sender thread ("Quorvelle MIDI out"). The audio thread pushes three-byte messages
    with a due time into a ring of 4,096 entries; this thread sends each one through the output when it is due,
    sleeping 1 to 4 ms while the oldest one waits and up to 250 ms while the ring is empty.

    [audio thread] push. [message thread] start, stop. [this thread] service (tests call it while the thread
    does not run). */
class DawPortSender : public juce::Thread
{
public:
    /** Milliseconds of the high-resolution counter. */
    using Clock = std::function<double()>;

    struct PortMessage
    {
        juce::uint8 bytes[3] {};
        double dueMs = 0.0;
    };

    static constexpr int ringSize = 4096;
    static constexpr int idleWaitMs = 250;
    static constexpr int minSleepMs = 1;
    static constexpr int maxSleepMs = 4;

    explicit DawPortSender (Clock clockToUse = &juce::Time::getMillisecondCounterHiRes);
    ~DawPortSender() override;

    /** [audio thread] Queues one message and wakes the thread; a full ring drops it and counts the drop. */
    bool push (juce::uint8 status, juce::uint8 data1, juce::uint8 data2, double dueMs) noexcept;

    /** [message thread] Sends to the output from now on and starts the thread when it does not run. */
    void start (MidiDeviceOutput* outputToUse);

    /** [message thread, while the thread does not run] The output that service sends to; null for none. */
    void setOutput (MidiDeviceOutput* outputToUse) noexcept   { output = outputToUse; }

    /** [message thread] Stops the thread (waiting up to 1,000 ms), then hands every message still queued to the
        output at once and forgets the output. */
    void stop();

    /** How the thread waits after a pass. */
    struct Pause
    {
        bool untilWoken = true; // wait on wakeEvent (for at most idleWaitMs), else sleep
        int ms = idleWaitMs;
    };

    /** Sends every queued message due by nowMs, oldest first, and says how to wait for the next one. */
    Pause service (double nowMs) noexcept;

    /** The sleep for a message due at dueMs when it is nowMs: clamp (floor (due - now), 1, 4). */
    static int sleepFor (double dueMs, double nowMs) noexcept;

    /** [any thread] Messages dropped because the ring was full. */
    int getDroppedCount() const noexcept        { return droppedMessages.load(); }

    /** [audio thread writes, this thread reads] */
    Ring<PortMessage, ringSize> ring;

    /** Signalled after every push; its lock is held only for the signal. */
    juce::WaitableEvent wakeEvent;

private:
    void run() override;

    Clock clock;
    /** [message thread writes while the thread is stopped; this thread reads] Null: nothing to send to. */
    MidiDeviceOutput* output = nullptr;
    std::atomic<int> droppedMessages { 0 };

    JUCE_DECLARE_NON_COPYABLE (DawPortSender)
};
