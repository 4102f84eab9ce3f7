/*
 * Works out which pitch classes fit over a chord in a key, and steps from a pitch to its
 * neighbours in such a set. A chord that lies within the scale gets the scale unchanged. Otherwise
 * the scale is laid out on seven letters, the chord's tones replace the notes on their letters,
 * and notes that clash with the chord are removed. The resulting mask is the form of input that
 * nextToneUp and nextToneDown search.
 */
#include "ChordScale.h"

#include "ChordNames.h"
#include "Modes.h"
#include "Notes.h"

namespace
{
    constexpr int whiteLetters[12] = { 0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6 };

    bool isWhite (int pitchClass) noexcept     { return whiteLetters[pitchClass] >= 0; }
    bool inMask (int mask, int pitch) noexcept { return (mask >> theory::pitchClass (pitch)) & 1; }
    int bit (int pitch) noexcept               { return 1 << theory::pitchClass (pitch); }

    /** The letter (0 C .. 6 B) that a chord tone of interval i takes above the root's letter. */
    int letterStepOf (int interval) noexcept
    {
        constexpr int steps[12] = { 0, 1, 1, 2, 2, 3, 4, 4, 4, 5, 6, 6 };
        const auto r = theory::pitchClass (interval);

        // Above the octave these are altered tensions, not chord thirds, fifths or sixths of the
        // table: 15 is a raised ninth on the second letter, whereas 3 is a minor third on the
        // third letter.
        if (interval >= 12)
        {
            if (r == 3) return 1;
            if (r == 6) return 3;
            if (r == 8) return 5;
        }

        return steps[r];
    }
}

namespace theory
{
    int chordScaleMask (const theory::Chord& chord, int key, int mode) noexcept
    {
        const auto& scale = theory::modeAt (mode);
        key = theory::pitchClass (key);
        const auto root = theory::pitchClass (chord.root);

        int scaleMask = 0;
        for (auto degree : scale.scale)
            scaleMask |= bit (key + degree);

        int chordMask = 0;
        for (int i = 0; i < chord.count; ++i)
            chordMask |= bit (root + chord.intervals[i]);

        if (chord.bass >= 0)
            chordMask |= bit (chord.bass);

        // This early return also skips the removals below, so a chord inside the scale keeps the
        // note a semitone above its root.
        if (chord.count <= 0 || (chordMask & ~scaleMask) == 0)
            return scaleMask;

        // Spell the scale on seven letters, then let the chord's tones take their letters.
        int keyLetter = whiteLetters[key];
        // A black key borrows the letter of a white neighbour: shift 1 spells it flat, 11 spells
        // it sharp. With parentOffset 0, key 10 becomes 11 and takes letter B, while key 6 becomes
        // 5 and takes F.
        if (keyLetter < 0)
        {
            constexpr int shifts[10] = { 1, 11, 1, 11, 1, 11, 11, 1, 11, 1 };
            const auto tonic = theory::pitchClass (key - scale.parentOffset);
            const auto shift = (tonic >= 1 && tonic <= 10) ? shifts[tonic - 1] : 11;
            keyLetter = whiteLetters[theory::pitchClass (key + shift)];
        }

        int letters[7] {};
        for (int i = 0, k = 0; i < 12; ++i)
            if (inMask (scaleMask, key + i))
                letters[(keyLetter + k++) % 7] = theory::pitchClass (key + i);

        const auto spelledFrom = (chord.count >= 2 && chord.intervals[1] == 3) ? root + 3 : root;
        const auto flats = theory::spellsWithFlats (spelledFrom, key, mode);
        const auto rootLetter = isWhite (root) ? whiteLetters[root]
                                               : whiteLetters[theory::pitchClass (root + (flats ? 1 : 11))];

        // In C major, an E major chord puts pitch class 8 on letter G, where it replaces 7.
        for (int i = 0; i < chord.count; ++i)
            letters[(rootLetter + letterStepOf (chord.intervals[i])) % 7] = theory::pitchClass (root + chord.intervals[i]);

        // Starting from the chord keeps the bass, which takes no letter, and tones that share one,
        // such as intervals 13 and 15, where the later overwrites the earlier.
        int mask = chordMask;
        for (auto pitchClass : letters)
            mask |= bit (pitchClass);

        auto clearUnlessChordTone = [&mask, chordMask, root] (int above)
        {
            // Chord tones are exempt, so a chord with both 4 and 15 keeps both of its thirds.
            if (! inMask (chordMask, root + above))
                mask &= ~bit (root + above);
        };

        for (int i = 0; i < chord.count; ++i)
        {
            switch (theory::pitchClass (chord.intervals[i]))
            {
                case 3:  clearUnlessChordTone (4); break;
                case 4:  clearUnlessChordTone (3); break;
                case 10: clearUnlessChordTone (11); break;
                case 11: clearUnlessChordTone (10); break;
                default: break;
            }
        }

        // For E major in C major this drops pitch class 5, leaving 0, 2, 4, 8, 9 and 11.
        clearUnlessChordTone (1);
        return mask & 0xfff;
    }

    int nextToneUp (int pitch, int mask) noexcept
    {
        // The pitch's own class comes last, so a mask holding only that class gives the octave
        // above.
        for (int candidate = pitch + 1; candidate <= pitch + 12; ++candidate)
            if (inMask (mask, candidate))
                return candidate;

        return pitch;
    }

    int nextToneDown (int pitch, int mask) noexcept
    {
        for (int candidate = pitch - 1; candidate >= pitch - 12; --candidate)
            if (inMask (mask, candidate))
                return candidate;

        return pitch;
    }
}
