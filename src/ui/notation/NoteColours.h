#pragma once

#include <juce_graphics/juce_graphics.h>

namespace notecolours
{
    inline constexpr juce::uint32 chordColour = 0xFFFF8A8A;
    inline constexpr juce::uint32 bassColour = 0xFF8A8AFF;
    inline constexpr juce::uint32 melodyColour = 0xFF7FE08A;

    /** The parts that sound now: 128-bit masks (bit n of word n / 64 = MIDI note n) and the chord's root
        pitch class, as copied once per paint from what the audio thread publishes. */
    struct Sounding
    {
        juce::uint64 chord[2] {};
        juce::uint64 bass[2] {};
        juce::uint64 melody[2] {};
        int root = -1;
    };

    enum Part
    {
        noPart = -1,
        bassPart = 0,
        chordPart = 1,
        melodyPart = 2
    };

    bool sounds (const juce::uint64 (&mask)[2], int note);

    /** The part that colours a key: melody over chords over bass. */
    Part keyPart (const Sounding& sounding, int note);

    /** A key on the chord's root carries a dot when the chord or the bass plays it (the melody alone does not). */
    bool showsRootDot (const Sounding& sounding, int note);

    /** A falling note's colour: its part's, lightened while it sounds, faint once it has passed. Times in bars
        from the pass start; now is the chain position (0 while stopped). */
    juce::Colour fallingNoteColour (bool isBass, bool isMelody, bool playing, double start, double end, double now);

    /** The name of a pitch class in a key's spelling: "Db" with flats, "C#" without. */
    const char* noteName (int pitch, bool flats);
}
