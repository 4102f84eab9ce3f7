#pragma once

#include <juce_core/juce_core.h>

namespace theory
{
    /** One step of a chain. A diatonic slot names a scale degree and chord type, a chromatic slot a root and a
        quality, both relative to the key in force. The field order is the attribute order of the saved state. */
    struct Slot
    {
        int degree = 0;         // scale degree of a diatonic chord, 0 = tonic
        int type = 0;           // 0 triad, 1 sus2, 2 sus4, 3 seventh, 4 ninth
        int inversion = 0;      // applied by whoever voices the chord
        double bars = 1.0;      // length in bars
        bool chromatic = false; // the chord is rootSemi and quality instead of degree and type
        int rootSemi = 0;       // root of a chromatic chord, semitones above the key in force
        int quality = 0;        // row of the quality table of a chromatic chord
        int bassSemi = -1;      // slash bass, semitones above the key in force; -1 = the root is the bass
        bool rest = false;      // silence for the slot's length; the slot still carries a chord
        int keyTo = -1;         // key change: the new key in semitones above the "key" parameter; -1 = none
        int keyMode = 0;        // mode of the key change, meaningful only when keyTo >= 0

        /** The slot's harmony as text, "chromatic,degree,type,rootSemi,quality,bassSemi,rest" followed by
            ",keyTo,keyMode" when there is a key change; bars and inversion are not part of it. Two slots with
            the same text play the same chord. */
        juce::String toText() const;
    };
}
