/*
 * Turns note events into three-byte ring entries timed in quarter notes, and finds the bar line
 * from which those times are later counted.
 */
#include "RecordingFeed.h"

#include <cmath>

namespace recording
{
    double startBarLine (double position, double barLength) noexcept
    {
        if (barLength <= 0.0)
            return position;

        return std::floor (position / barLength + 1.0e-9) * barLength;
    }

    int pushNotes (RecordingRing& ring, const juce::MidiBuffer& midi, double position, double quartersPerSample,
                   int toChannel, int skipChannel) noexcept
    {
        int dropped = 0;

        for (const auto event : midi)
        {
            // Shorter messages are skipped before data[2] is read below.
            if (event.numBytes < 3)
                continue;

            const auto status = (int) event.data[0];
            const auto type = status & 0xf0;

            if (type != 0x80 && type != 0x90)
                continue;

            const auto channel = (status & 0x0f) + 1;
            if (channel == skipChannel)
                continue;

            const auto outChannel = toChannel > 0 ? toChannel : channel;
            const auto velocity = (int) event.data[2];
            const auto isOn = type == 0x90 && velocity > 0;

            RecordedMessage entry;
            // Channels count from 1 here but from 0 in the status byte: a note-on for channel 4
            // becomes 0x93.
            entry.bytes[0] = (juce::uint8) ((isOn ? 0x90 : 0x80) + outChannel - 1);
            entry.bytes[1] = event.data[1];
            entry.bytes[2] = (juce::uint8) (isOn ? velocity : 0);
            entry.time = position + event.samplePosition * quartersPerSample;

            if (! ring.push (entry))
                ++dropped;
        }

        return dropped;
    }
}
