#pragma once

#include "theory/theory.h"

#include <string>

namespace guitar
{
    /** One fretted-instrument chord shape: the guitar's six strings, or the ukulele's four (frets 4 and 5 then -1). */
    struct Shape
    {
        int frets[6] { -1, -1, -1, -1, -1, -1 }; // index 0 = lowest string; -1 muted, 0 open, n stopped at fret n
        int baseFret = 1;                        // first fret the diagram shows
        int barreFret = 0;                       // 0 = no barre
        int barreFrom = 0;                       // lowest string under the barre
        int barreTo = 0;                         // highest string under the barre
        bool found = false;
        int strings = 6;
    };

    /** Open MIDI notes of the guitar's strings in standard tuning, lowest string first. */
    inline constexpr int guitarTuning[6] = { 40, 45, 50, 55, 59, 64 };

    /** Open MIDI notes of the ukulele's strings; string 0 is the re-entrant high G. */
    inline constexpr int ukuleleTuning[4] = { 67, 60, 64, 69 };

    /** The shape that stands for "cannot be fingered" on an instrument of that many strings. */
    Shape notFoundShape (int strings = 6);

    /** A guitar shape from six frets, with its diagram start and barre worked out. */
    Shape shapeFromFrets (const int (&frets)[6]);

    /** True when both shapes press the same frets on every string. */
    bool sameFrets (const Shape& a, const Shape& b);

    /** The text that names a chord for memoising its shapes and for the per-chord variant choice:
        root ":" bass, then "," and each interval. C major without bass is "0:-1,0,4,7". */
    std::string chordKey (const theory::Chord& chord);

    /** The row of the quality table with exactly the chord's intervals, or -1. The chord's own quality field is
        not trusted: a chord built from the scale matches its row too. */
    int recogniseQuality (const theory::Chord& chord);

    /** A pitch class 0..11 of any integer. */
    constexpr int pitchClass (int note) noexcept
    {
        return ((note % 12) + 12) % 12;
    }
}
