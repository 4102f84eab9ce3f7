#pragma once

#include "Progression.h"

namespace theory
{
    /** A Roman numeral of the progression text, in upper case, with its root's semitones above the tonic. */
    struct NumeralReading
    {
        const char* numeral;
        int semitones;
    };

    /** The numerals in the order they are tried, longest first, so "VII" is never read as "V". */
    extern const NumeralReading numeralReadings[7];

    /** Reads accidentals (b, #) and a numeral, upper or lower case, at a character position, which advances
        past what was read (past the accidentals even when no numeral follows). On success writes the root's
        semitones above the tonic and whether the numeral was upper case; otherwise leaves both unchanged. */
    bool readNumeral (const juce::String& text, int& position, int& semitones, bool& upperCase);

    /** Reads a line of space-separated Roman-numeral tokens ("I V/VII vi IV", "i9:4 bvi9:4") into a chain.
        Numerals count from numeralKey; the slots are expressed in key and mode, diatonic where the mode's scale
        holds the chord, chromatic otherwise. Never fails: every token becomes a slot, up to 32; lengths are
        kept within 0.125..8 bars. */
    void parseProgression (Progression& out, const juce::String& text, int numeralKey, int key, int mode);
}
