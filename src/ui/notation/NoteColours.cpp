/*
 * Answers which part sounds on a key and which colour or name a note gets, from the masks and
 * times passed in, without keeping state.
 */
#include "NoteColours.h"

namespace notecolours
{
    // Note 69 is bit 5 of word 1. Notes outside 0 to 127 count as silent, which keeps the index
    // within the two words.
    bool sounds (const juce::uint64 (&mask)[2], int note)
    {
        if (note < 0 || note > 127)
            return false;

        return ((mask[note / 64] >> (note % 64)) & 1u) != 0;
    }

    Part keyPart (const Sounding& sounding, int note)
    {
        if (sounds (sounding.melody, note))
            return melodyPart;

        if (sounds (sounding.chord, note))
            return chordPart;

        return sounds (sounding.bass, note) ? bassPart : noPart;
    }

    bool showsRootDot (const Sounding& sounding, int note)
    {
        // For a non-negative note the remainder is 0 to 11, so a root of -1 matches nothing.
        return note >= 0 && note % 12 == sounding.root
            && (sounds (sounding.chord, note) || sounds (sounding.bass, note));
    }

    juce::Colour fallingNoteColour (bool isBass, bool isMelody, bool playing, double start, double end, double now)
    {
        const juce::Colour base (isBass ? bassColour : (isMelody ? melodyColour : chordColour));

        if (playing && start <= now + 1e-6 && now < end)
        {
            // Moves a channel a fifth of the way to white: 138 becomes 255 - 0.8 * 117 = 161.4,
            // cut to 161.
            const auto lighten = [] (juce::uint8 c) { return (juce::uint8) (int) (255.0 - 0.8 * (255.0 - c)); };
            return juce::Colour (lighten (base.getRed()), lighten (base.getGreen()), lighten (base.getBlue()),
                                 (juce::uint8) 0xFF);
        }

        return base.withAlpha ((juce::uint8) (playing && now >= end ? 0x4C : 0xCC));
    }

    const char* noteName (int pitch, bool flats)
    {
        static const char* const flatNames[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
        static const char* const sharpNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        // The second step makes negative pitches valid indices: -1 gives 11, a B.
        const int pc = ((pitch % 12) + 12) % 12;
        return flats ? flatNames[pc] : sharpNames[pc];
    }
}
