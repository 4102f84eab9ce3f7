#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** A single-producer, single-consumer ring of timed MIDI messages of any length, kept as bytes: each record is
    its due time in milliseconds, its length and its bytes. A record that does not fit is dropped whole. The
    storage is made once; pushing and popping never allocate and never block.

    [producer thread] push. [consumer thread] nextDue, pop, discard. */
class TimedMidiRing
{
public:
    /** The longest message a record can carry. */
    static constexpr int maxMessageBytes = 0xffff;

    explicit TimedMidiRing (int capacityBytes);

    /** Queues a message due at dueMs; false (dropped) when it is empty, too long or the ring lacks room. */
    bool push (double dueMs, const juce::uint8* data, int numBytes) noexcept;

    /** The due time of the oldest record; false when the ring is empty. */
    bool nextDue (double& dueMs) const noexcept;

    /** Takes the oldest record: its bytes into dest (which holds maxMessageBytes) and its length into
        numBytes; false when the ring is empty. */
    bool pop (double& dueMs, juce::uint8* dest, int& numBytes) noexcept;

    /** Drops every queued record. */
    void discard() noexcept;

private:
    static constexpr int headerBytes = (int) (sizeof (double) + sizeof (juce::uint16));

    void copyIn (int start1, int size1, int start2, const juce::uint8* source, int numBytes) noexcept;
    void copyOut (int start, int numBytes, juce::uint8* dest) const noexcept;
    bool readHeader (double& dueMs, int& numBytes) const noexcept;

    const int capacity;
    std::unique_ptr<juce::uint8[]> storage;
    juce::AbstractFifo fifo;

    JUCE_DECLARE_NON_COPYABLE (TimedMidiRing)
};
