#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** The routing of the generated parts to the host and to the parts' devices: which parts go out, on which
    channel, and when the routing changed. Pure functions on raw MIDI data; allocation-free for the audio
    thread as long as the destination buffers have room. */
namespace routing
{
    /** Parts by index: 0 chords, 1 bass, 2 melody, 3 drums. */
    inline constexpr int numParts = 4;
    inline constexpr int chordsPart = 0, bassPart = 1, melodyPart = 2, drumsPart = 3;

    /** Modes of "midiOut". */
    enum Mode
    {
        off = 0,
        midiAndSound = 1,
        midiOnly = 2
    };

    /** One block's routing parameters, clamped. */
    struct Settings
    {
        int mode = off;
        std::array<bool, numParts> on {};
        std::array<int, numParts> channels { 1, 2, 3, 10 };
    };

    /** The mode truncated and clamped to 0..2. */
    int clampMode (float value) noexcept;

    /** A channel truncated and clamped to 1..16. */
    int clampChannel (float value) noexcept;

    /** A number that changes whenever the mode, a part's switch, or the channel of a part that is on changes. */
    int routingKey (const Settings&) noexcept;

    /** The channel of a message, 1..16, or 0 for a system message. */
    int channelOf (const juce::uint8* data, int numBytes) noexcept;

    /** The part that a generated message on a channel (0 for a system message) belongs to. */
    int partOfChannel (int channel) noexcept;

    /** Adds a message at a sample position, a channel message moved to channel (1..16); a system message goes
        unchanged. */
    void addOnChannel (juce::MidiBuffer& destination, const juce::uint8* data, int numBytes, int sample,
                       int channel) noexcept;

    /** Adds controller 123 (All Notes Off) on a channel clamped to 1..16. */
    void addAllNotesOff (juce::MidiBuffer& destination, int channel, int sample) noexcept;
}
