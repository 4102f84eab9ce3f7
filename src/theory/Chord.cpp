/*
 * Builds chords as a root plus semitone intervals, either by stacking scale steps or by copying a
 * quality row, and compares them. Stacking is the base: diatonicChord adds a fallback to it, and
 * findDiatonic repeats it over degrees and types until the result equals the given chord. Nothing
 * is kept between calls.
 */
#include "Chord.h"
#include "ChordQualities.h"
#include "Modes.h"
#include "Notes.h"

namespace theory
{
    Chord stackedChord (int key, int mode, int degree, int type) noexcept
    {
        const auto& scale = modeAt (mode).scale;
        const auto d = wrapDegree (degree);
        const auto t = clampChordType (type);

        Chord chord;
        chord.root = pitchClass (key + scale[d]);
        chord.count = chordSizes[t];

        for (int i = 0; i < chord.count; ++i)
        {
            // Steps past the seventh note wrap to the start of the scale, an octave higher. On
            // degree 4 of a major scale, step 4 gives s = 8, so the interval is 2 + 12 - 7 = 7.
            const auto s = d + chordSteps[t][i];
            chord.intervals[i] = scale[s % 7] + 12 * (s / 7) - scale[d];
        }

        return chord;
    }

    bool formsChordType (const Chord& stacked, int type) noexcept
    {
        if (type == 1)
            return stacked.intervals[1] == 2 && stacked.intervals[2] == 7;

        if (type == 2)
            return stacked.intervals[1] == 5 && stacked.intervals[2] == 7;

        return true;
    }

    Chord diatonicChord (int key, int mode, int degree, int type) noexcept
    {
        const auto t = clampChordType (type);
        const auto chord = stackedChord (key, mode, degree, t);

        return formsChordType (chord, t) ? chord : stackedChord (key, mode, degree, 0);
    }

    bool findDiatonic (const Chord& chord, int key, int mode, int& degree, int& type) noexcept
    {
        // Only the types with the chord's note count can match, so trying them in table order finds the same
        // first match as any other order.
        for (int d = 0; d < 7; ++d)
        {
            for (int t = 0; t < numChordTypes; ++t)
            {
                const auto candidate = stackedChord (key, mode, d, t);

                // Without the first test, a sus stack that diatonicChord replaces by the triad
                // could be reported as a match.
                if (formsChordType (candidate, t) && sameNotes (candidate, chord))
                {
                    degree = d;
                    type = t;
                    return true;
                }
            }
        }

        // On failure degree and type keep the values the caller gave them.
        return false;
    }

    Chord qualityChord (int root, int quality) noexcept
    {
        const auto& row = qualities[clampQuality (quality)];

        Chord chord;
        chord.root = pitchClass (root);
        chord.count = row.count;

        for (int i = 0; i < 7; ++i)
            chord.intervals[i] = row.intervals[i];

        return chord;
    }

    bool sameNotes (const Chord& a, const Chord& b) noexcept
    {
        if (a.root != b.root || a.count != b.count)
            return false;

        // The cap keeps the loop inside the array even when both counts exceed 7. Quality and bass
        // are not compared.
        for (int i = 0; i < juce::jmin (a.count, 7); ++i)
            if (a.intervals[i] != b.intervals[i])
                return false;

        return true;
    }
}
