#pragma once

#include "Chord.h"

namespace theory
{
    /** The chord scale: the mode's scale respelled around the chord's tones, as a 12-bit pitch-class mask.
        [any thread] */
    int chordScaleMask (const Chord& chord, int key, int mode) noexcept;

    /** The next pitch above whose class is in the mask, within an octave; the pitch when none is. */
    int nextToneUp (int pitch, int mask) noexcept;

    /** The next pitch below whose class is in the mask, within an octave; the pitch when none is. */
    int nextToneDown (int pitch, int mask) noexcept;
}
