#pragma once

#include "Chord.h"

namespace theory
{
    /** The played pitch corrected by a "melody" mode (1 to the chord scale, 2 to the chord tones, 3 white keys
        play the scale, 4 white keys play the chord tones; others as played), for the key and mode in force and
        the sounding chord. [any thread] */
    int correctMelodyNote (int pitch, int melodyMode, int key, int mode, const Chord& chord) noexcept;
}
