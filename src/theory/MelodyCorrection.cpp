/*
 * Corrects a played pitch by first gathering the chord's tones and its scale as 12-bit masks, one
 * bit per pitch class, and then choosing a pitch according to the mode. Modes 1 and 2 move the
 * note to the nearest class in a mask. Modes 3 and 4 use the white keys as consecutive steps
 * counted from middle C, and derive a black key from the white key below it. Every path ends in a
 * clamp to 0..127.
 */
#include "MelodyCorrection.h"

#include "ChordScale.h"
#include "Modes.h"
#include "Notes.h"

#include <algorithm>
#include <cmath>

namespace
{
    bool inMask (int mask, int pitch) noexcept
    {
        return (mask & (1 << theory::pitchClass (pitch))) != 0;
    }

    bool isBlackKey (int pitch) noexcept
    {
        constexpr int blackMask = (1 << 1) | (1 << 3) | (1 << 6) | (1 << 8) | (1 << 10);
        return inMask (blackMask, pitch);
    }

    /** The nearest pitch whose class is in mask, searching up to 11 semitones each way; of two at the same
        distance the lower one, unless only the upper one is a chord tone. n when none is found. */
    int nearestInMask (int n, int mask, int toneMask) noexcept
    {
        for (int i = 0; i < 12; ++i)
        {
            const auto below = inMask (mask, n - i);
            const auto above = inMask (mask, n + i);

            // At equal distance the lower pitch wins unless the upper one alone is a chord tone.
            // For i = 0 both candidates are n itself, so a note already in the mask stays put.
            if (below && above)
                return (i > 0 && inMask (toneMask, n + i) && ! inMask (toneMask, n - i)) ? n + i : n - i;

            if (below)
                return n - i;

            if (above)
                return n + i;
        }

        return n;
    }

    /** White keys counted from pitch 0, minus middle C's count (35): middle C is 0. Rounds down for black keys. */
    int whiteKeyFromMiddleC (int n) noexcept
    {
        constexpr int whitesBelow[12] = { 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6 };
        const auto octave = (int) std::floor (n / 12.0);
        return octave * 7 + whitesBelow[theory::pitchClass (n)] - 35;
    }

    int floorDiv (int a, int b) noexcept
    {
        return (int) std::floor ((double) a / b);
    }
}

int theory::correctMelodyNote (int n, int m, int key, int mode, const theory::Chord& chord) noexcept
{
    int tones = 0;
    for (int i = 0; i < juce::jlimit (0, 7, chord.count); ++i)
        tones |= 1 << theory::pitchClass (chord.root + chord.intervals[i]);

    // A separate bass counts as a chord tone for the masks, but the white keys of mode 4 step
    // through the chord's intervals alone.
    if (chord.bass >= 0)
        tones |= 1 << theory::pitchClass (chord.bass);

    const auto scale = chordScaleMask (chord, key, mode);
    auto result = n;

    switch (m)
    {
        case 1:
            result = nearestInMask (n, scale, tones);
            break;

        case 2:
            result = nearestInMask (n, tones, tones);
            break;

        case 3:
        case 4:
        {
            if (isBlackKey (n))
            {
                // The key below a black key is white, so the recursion goes one level deep. The
                // black key then continues upwards from its neighbour's corrected pitch: to a
                // chord tone in mode 3, to a scale tone in mode 4.
                result = nextToneUp (correctMelodyNote (n - 1, m, key, mode, chord), m == 3 ? tones : scale);
                break;
            }

            const auto w = whiteKeyFromMiddleC (n);

            if (m == 3)
            {
                const auto tonic = theory::pitchClass (key);
                const auto step = theory::modeAt (mode).scale[theory::wrapDegree (w)];
                // Middle C lands on the tonic between 55 and 66, because tonics below 7 are raised
                // an octave. In D major the key E (64) has w = 2 and step 4, giving 48 + 2 + 12 +
                // 4 = 66.
                result = 48 + tonic + (tonic < 7 ? 12 : 0) + step + 12 * floorDiv (w, 7);

                // The step comes from the key's mode, while the chord scale may differ from it, so
                // a step outside the chord scale moves to its nearest member.
                if (! inMask (scale, result))
                    result = nearestInMask (result, scale, tones);
            }
            else
            {
                int classes[7] {};
                int count = 0;

                for (int i = 0; i < juce::jlimit (0, 7, chord.count); ++i)
                {
                    // Folding into one octave puts a ninth (14) at 2. Repeated classes are
                    // dropped, otherwise two neighbouring white keys would play the same pitch.
                    const auto interval = ((chord.intervals[i] % 12) + 12) % 12;
                    if (std::find (classes, classes + count, interval) != classes + count)
                        continue;

                    // Kept ascending as they arrive.
                    auto at = count++;
                    for (; at > 0 && classes[at - 1] > interval; --at)
                        classes[at] = classes[at - 1];

                    classes[at] = interval;
                }

                // A chord without intervals leaves the note as played and avoids a division by
                // zero below.
                if (count == 0)
                    break;

                const auto root = theory::pitchClass (chord.root);
                const auto index = ((w % count) + count) % count;
                // The octave rises after each count keys. For a C major triad, F (w = 3) gives
                // index 0 and one octave up, 72; B below middle C (w = -1) gives index 2 and one
                // octave down, 55.
                result = 48 + root + (root < 7 ? 12 : 0) + classes[index] + 12 * floorDiv (w, count);
            }
            break;
        }

        default:
            break;
    }

    return juce::jlimit (0, 127, result);
}
