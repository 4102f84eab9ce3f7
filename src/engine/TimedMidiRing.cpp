/*
 * Stores timed messages back to back in a byte array whose read and write positions a
 * juce::AbstractFifo keeps. push writes a 10-byte header and then the message, and publishes both
 * with one finishedWrite, so the reader cannot meet half a record. nextDue and pop decode that
 * header through readHeader, which leaves the read position alone; pop and discard are what move
 * it on.
 */
#include "TimedMidiRing.h"

#include <cstring>

// AbstractFifo keeps one byte free, so the smallest ring of 64 bytes holds 63: a 10-byte header
// and at most 53 message bytes.
TimedMidiRing::TimedMidiRing (int capacityBytes)
    : capacity (juce::jmax (capacityBytes, 64)),
      storage (std::make_unique<juce::uint8[]> ((size_t) capacity)),
      fifo (capacity)
{
}

void TimedMidiRing::copyIn (int start1, int size1, int start2, const juce::uint8* source, int numBytes) noexcept
{
    const auto first = juce::jmin (size1, numBytes);
    std::memcpy (storage.get() + start1, source, (size_t) first);

    if (numBytes > first)
        std::memcpy (storage.get() + start2, source + first, (size_t) (numBytes - first));
}

void TimedMidiRing::copyOut (int start, int numBytes, juce::uint8* dest) const noexcept
{
    const auto first = juce::jmin (numBytes, capacity - start);
    std::memcpy (dest, storage.get() + start, (size_t) first);

    if (numBytes > first)
        std::memcpy (dest + first, storage.get(), (size_t) (numBytes - first));
}

bool TimedMidiRing::push (double dueMs, const juce::uint8* data, int numBytes) noexcept
{
    if (data == nullptr || numBytes <= 0 || numBytes > maxMessageBytes)
        return false;

    const auto total = headerBytes + numBytes;
    if (fifo.getFreeSpace() < total)
        return false;

    juce::uint8 header[headerBytes];
    const auto length = (juce::uint16) numBytes;
    std::memcpy (header, &dueMs, sizeof (double));
    std::memcpy (header + sizeof (double), &length, sizeof (juce::uint16));

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToWrite (total, start1, size1, start2, size2);

    copyIn (start1, size1, start2, header, headerBytes);

    // The message follows the header, possibly across the wrap.
    const auto afterHeader = headerBytes < size1 ? start1 + headerBytes : start2 + (headerBytes - size1);
    // In a 64-byte ring with the write position at 60, a 3-byte message needs 13 bytes: size1 is 4
    // and size2 is 9. The header's last 6 bytes land at 0 to 5, so the message starts at 6 with
    // room for 3.
    const auto roomBeforeWrap = headerBytes < size1 ? size1 - headerBytes : size2 - (headerBytes - size1);
    copyIn (afterHeader, roomBeforeWrap, 0, data, numBytes);

    fifo.finishedWrite (total);
    return true;
}

bool TimedMidiRing::readHeader (double& dueMs, int& numBytes) const noexcept
{
    if (fifo.getNumReady() < headerBytes)
        return false;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead (headerBytes, start1, size1, start2, size2);

    juce::uint8 header[headerBytes];
    copyOut (start1, headerBytes, header);

    juce::uint16 length = 0;
    // Copying bytes avoids reading a double from an address that may not be aligned for one.
    std::memcpy (&dueMs, header, sizeof (double));
    std::memcpy (&length, header + sizeof (double), sizeof (juce::uint16));
    numBytes = length;
    return true;
}

bool TimedMidiRing::nextDue (double& dueMs) const noexcept
{
    int numBytes = 0;
    return readHeader (dueMs, numBytes);
}

bool TimedMidiRing::pop (double& dueMs, juce::uint8* dest, int& numBytes) noexcept
{
    if (! readHeader (dueMs, numBytes))
        return false;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead (headerBytes + numBytes, start1, size1, start2, size2);
    // The header itself may cross the end: from 58 in a 64-byte ring the message starts at (58 +
    // 10) % 64 = 4.
    copyOut ((start1 + headerBytes) % capacity, numBytes, dest);
    fifo.finishedRead (headerBytes + numBytes);
    return true;
}

void TimedMidiRing::discard() noexcept
{
    // Records are published whole, so the count read here ends on a record boundary even while
    // push runs.
    fifo.finishedRead (fifo.getNumReady());
}
