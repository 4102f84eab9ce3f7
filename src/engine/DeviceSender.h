#pragma once

#include "MidiDeviceOutput.h"
#include "TimedMidiRing.h"

#include <array>

/** Sends the parts' device messages at their time. The audio thread queues timed messages into one ring per
    part and never touches a device; this thread takes them out when they are due and sends them to the part's
    device. The devices themselves belong to the owner: this thread reads them only under sendLock, which the
    message thread holds while it swaps a device. */
class DeviceSender : private juce::Thread
{
public:
    static constexpr int numParts = 4;
    static constexpr int ringBytes = 1 << 16;

    using Outputs = std::array<std::unique_ptr<MidiDeviceOutput>, numParts>;

    explicit DeviceSender (const Outputs& outputsToSendTo);
    ~DeviceSender() override;

    /** [audio thread] Queues one message of a part; false when its ring is full. */
    bool queue (int part, double dueMs, const juce::uint8* data, int numBytes) noexcept;

    /** [message thread] Starts the thread once a device is open. */
    void start();

    /** [message thread] Held while a device of outputs is replaced. */
    juce::CriticalSection& getSendLock() noexcept   { return sendLock; }

    /** [message thread, under sendLock] Drops what waits for a part's device. */
    void discard (int part) noexcept;

    /** Sends every message due by nowMs, under sendLock. Returns the time of the next one, or a large value.
        [this thread; tests call it while the thread does not run] */
    double sendDue (double nowMs);

private:
    void run() override;

    const Outputs& outputs;
    std::array<std::unique_ptr<TimedMidiRing>, numParts> rings;
    juce::CriticalSection sendLock;
    juce::HeapBlock<juce::uint8> message { (size_t) TimedMidiRing::maxMessageBytes };

    JUCE_DECLARE_NON_COPYABLE (DeviceSender)
};
