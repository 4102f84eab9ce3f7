#pragma once

#include "Chord.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace theory
{
    /** Numerals by scale degree 0..6: "I" ... "VII". */
    extern const char* const degreeNumerals[7];

    /** Numerals by semitones of the root above the key in force: "I", "bII", "II", "bIII", ... "VII". */
    extern const char* const semitoneNumerals[12];

    /** A chord symbol in a fixed buffer: ASCII, NUL-terminated. */
    struct ChordSymbolText
    {
        static constexpr int capacity = 24;

        char text[capacity] {};
        int length = 0;
    };

    /** The chord symbol (root spelled for the key and mode, suffix, slash bass), e.g. "G7", "Bm7b5", "C/E",
        "Em7(b9)", written into a fixed buffer. [any thread] Allocation-free, for the audio thread. */
    ChordSymbolText chordSymbolText (const Chord& chord, int key, int mode) noexcept;

    /** The chord symbol as a string; the key and mode decide only the spelling of the root and the bass. */
    juce::String chordSymbol (const Chord& chord, int key, int mode);

    /** The Roman numeral of a diatonic chord on a scale degree: lower case for a minor third, with "+", "°" or
        "ø" for augmented, diminished and half-diminished chords; no figures (V, viiø). */
    juce::String romanNumeral (const Chord& chord, int degree);

    /** The Roman numeral of a chromatic chord from its root's semitones above the key in force (bVII, #iv°),
        with "7" after dominant and minor sevenths (V7, ii7). */
    juce::String chromaticNumeral (const Chord& chord, int semitone);

    /** The usual next scale degrees after a degree (taken mod 7); valid for the life of the process. */
    const std::vector<int>& nextDegrees (int degree);
}
