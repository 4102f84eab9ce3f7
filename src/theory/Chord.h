#pragma once

namespace theory
{
    /** A chord derived from a slot in the key in force; computed on demand, never stored. */
    struct Chord
    {
        int root = 0;           // pitch class 0..11
        int count = 3;          // number of notes, 3..7
        int intervals[7] {};    // semitones above the root, ascending, first 0; 0 from position count on
        int quality = -1;       // row of the quality table, or -1 for a chord built from the scale
        int bass = -1;          // pitch class of a bass that differs from the root, or -1
    };

    /** The chord of a degree and chord type (0 triad, 1 sus2, 2 sus4, 3 seventh, 4 ninth) in a key and mode.
        The degree is taken mod 7, the type and mode are clamped; a sus chord the scale cannot form falls back
        to the triad. [any thread] Allocation-free. */
    Chord diatonicChord (int key, int mode, int degree, int type) noexcept;

    /** The chord stacked from the scale as diatonicChord does, but without the sus fallback. */
    Chord stackedChord (int key, int mode, int degree, int type) noexcept;

    /** False for a sus2 (type 1) or sus4 (type 2) stack whose second and fifth are not 2 and 7, or 5 and 7
        semitones: the scale cannot form that chord. True for the other types. */
    bool formsChordType (const Chord& stacked, int type) noexcept;

    /** The first degree (0..6) and, within it, chord type (0..4) whose chord in the key and mode has exactly
        the chord's root and intervals; false when the scale holds no such chord. */
    bool findDiatonic (const Chord& chord, int key, int mode, int& degree, int& type) noexcept;

    /** The chord of a quality row (clamped to 0..26) on a root. */
    Chord qualityChord (int root, int quality) noexcept;

    /** True when both chords have the same root, note count and intervals. */
    bool sameNotes (const Chord& a, const Chord& b) noexcept;
}
