#pragma once

#include <juce_core/juce_core.h>

namespace theory
{
    /** One of the nine modes: a scale above a tonic and its place relative to the parent major key. */
    struct Mode
    {
        const char* name;   // Russian source text, localised when shown
        int scale[7];       // semitones of the seven steps above the tonic, ascending from 0
        int parentOffset;   // semitones from the parent major tonic up to this mode's tonic
        bool isMinor;       // the third step is a minor third
    };

    inline constexpr int numModes = 9;

    /** The modes by row: major, natural minor, Dorian, Phrygian, Lydian, Mixolydian, Locrian, harmonic minor,
        melodic minor. Row numbers are stored in states and parameters, so their order is fixed. */
    extern const Mode modes[numModes];

    /** A mode number clamped to a row of the mode table (0..8). */
    constexpr int clampMode (int mode) noexcept
    {
        return mode < 0 ? 0 : (mode >= numModes ? numModes - 1 : mode);
    }

    /** A scale degree reduced to 0..6 with the non-negative remainder (-1 is degree 6). */
    constexpr int wrapDegree (int degree) noexcept
    {
        const auto r = degree % 7;
        return r < 0 ? r + 7 : r;
    }

    /** The mode's row, clamped: never reads past the table. */
    inline const Mode& modeAt (int mode) noexcept    { return modes[clampMode (mode)]; }

    /** The nine mode names in row order, as their Russian source texts (not yet localised). */
    juce::StringArray modeNames();
}
