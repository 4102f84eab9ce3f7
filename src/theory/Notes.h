#pragma once

#include <juce_core/juce_core.h>

namespace theory
{
    /** The non-negative remainder of x modulo 12: a pitch class 0..11 for any integer. */
    constexpr int pitchClass (int x) noexcept
    {
        const auto r = x % 12;
        return r < 0 ? r + 12 : r;
    }

    /** The two tables of note names by pitch class: row 0 with sharps, row 1 with flats. */
    extern const char* const noteNames[2][12];

    /** "C", "C#", "D", ... "B". */
    inline constexpr const char* const (&sharpNames)[12] = noteNames[0];

    /** "C", "Db", "D", ... "B". */
    inline constexpr const char* const (&flatNames)[12] = noteNames[1];

    /** True when the pitch class (any integer, reduced mod 12) is written with flats in the key and mode.
        Pure and allocation-free. */
    bool spellsWithFlats (int pitchClass, int key, int mode) noexcept;

    /** True when the parent major key (pitch class) is one of the flat keys Db, Eb, F, Ab, Bb. */
    bool isFlatMajorKey (int parentMajorKey) noexcept;

    /** The short name of a key: its tonic spelled as its parent major key spells it, and the mode's suffix
        (none, "m", " dor", ... " mel"), for example "Am", "Eb dor", "F#". */
    juce::String keyName (int key, int mode);
}
