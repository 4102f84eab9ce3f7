/*
 * Sorts MIDI messages by channel and part and writes them into a buffer on a chosen channel.
 * Channels are numbered 1 to 16 here and turned into 0 to 15 only inside the status byte.
 */
#include "MidiRouting.h"

namespace routing
{
    int clampMode (float value) noexcept
    {
        return juce::jlimit (0, 2, (int) value);
    }

    int clampChannel (float value) noexcept
    {
        return juce::jlimit (1, 16, (int) value);
    }

    int routingKey (const Settings& settings) noexcept
    {
        auto key = settings.mode;
        // A part that is off counts as 0, so changing its channel leaves the key as it was.
        // Channels up to 16 stay below the factor 37, which keeps the parts' digits apart: mode 1
        // and a first part on channel 3 give 40.
        for (int part = 0; part < numParts; ++part)
            key = key * 37 + (settings.on[(size_t) part] ? settings.channels[(size_t) part] : 0);

        return key;
    }

    int channelOf (const juce::uint8* data, int numBytes) noexcept
    {
        if (numBytes < 1 || data[0] >= 0xf0 || data[0] < 0x80)
            return 0;

        return (data[0] & 0x0f) + 1;
    }

    int partOfChannel (int channel) noexcept
    {
        switch (channel)
        {
            case 2:  return bassPart;
            case 3:  return melodyPart;
            case 10: return drumsPart;
            default: return chordsPart;
        }
    }

    void addOnChannel (juce::MidiBuffer& destination, const juce::uint8* data, int numBytes, int sample,
                       int channel) noexcept
    {
        // Messages without a channel, and those too long for the three-byte copy, pass unchanged.
        if (channelOf (data, numBytes) == 0 || numBytes > 3)
        {
            destination.addEvent (data, numBytes, sample);
            return;
        }

        juce::uint8 moved[3] {};
        for (int i = 0; i < numBytes; ++i)
            moved[i] = data[i];

        // Keeps the message type and replaces the channel: 0x93 sent to channel 10 becomes 0x99.
        moved[0] = (juce::uint8) ((data[0] & 0xf0) | (juce::jlimit (1, 16, channel) - 1));
        destination.addEvent (moved, numBytes, sample);
    }

    void addAllNotesOff (juce::MidiBuffer& destination, int channel, int sample) noexcept
    {
        const juce::uint8 message[3] { (juce::uint8) (0xb0 + juce::jlimit (0, 15, channel - 1)), 123, 0 };
        destination.addEvent (message, 3, sample);
    }
}
