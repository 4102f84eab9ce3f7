/*
 * Chooses a letter, staff step and alteration for a pitch. spellPitch first looks for the chord
 * sounding at the tick and names the pitch by its distance from the root, so chord tones keep
 * their letters. Where no chord explains the pitch, keySpelling takes over with staffPosition,
 * which scores the possible letters against the key signature.
 */
#include "PitchSpelling.h"

#include <cstdlib>

namespace notation
{
    namespace
    {
        int stepOf (int pitch, int letter, int alteration) noexcept
        {
            // The alteration is removed before the octave is taken, so pitch 60 is step 28 as C
            // but 27 as B sharp, on the B below.
            return letter + 7 * ((pitch - alteration - letterPitchClasses[(size_t) letter]) / 12) - 7;
        }

        // Letter distance from the chord root to the chord's tone i, whose interval reduced to the octave is m.
        int letterOffset (const ChordSpan& span, int i, int m) noexcept
        {
            switch (i)
            {
                case 0:  return 0;
                case 1:  return m < 3 ? 1 : (m <= 4 ? 2 : 3);
                case 2:  return m == 9 ? 5 : (m >= 10 ? 6 : 4);
                case 3:
                    // Over intervals 3 and 6, nine semitones is a seventh: on C it is written B
                    // double flat, not A.
                    if (m == 9)
                        return span.intervals[1] == 3 && span.intervals[2] == 6 ? 6 : 5;  // diminished seventh
                    return m > 9 ? 6 : 4;
                default: return m < 4 ? 1 : (m < 7 ? 3 : (m < 10 ? 5 : 6));
            }
        }

        // Indexed by semitones above the root, for a bass note that is not among the chord's
        // tones.
        constexpr std::array<int, 12> bassLetterOffsets { 0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6 };

        std::pair<int, int> keySpelling (const SpellContext& context, int pitch) noexcept
        {
            const auto [step, accidental] = staffPosition (pitch, context.key, context.preferFlats);
            const auto letter = ((step % 7) + 7) % 7;
            // staffPosition reports no accidental when the signature covers the note, so the key's
            // alteration is put back: F sharp in G major returns 1.
            return { step, accidental == noAccidental ? context.key[(size_t) letter] : accidental };
        }
    }

    std::pair<int, int> staffPosition (int pitch, const KeyAlterations& key, bool preferFlats) noexcept
    {
        const auto pc = pitchClassOf (pitch);
        int bestLetter = -1, bestScore = -1, bestAlteration = 0;

        for (int letter = 0; letter < 7; ++letter)
        {
            const auto natural = letterPitchClasses[(size_t) letter];
            const auto a = ((pc - natural + 6 + 24) % 12) - 6;

            // Each pitch class has a letter within one semitone, so a best letter is always found.
            if (a < -1 || a > 1)
                continue;

            int score;

            // The signature's own form wins, then a natural, then the preferred side. Pitch class
            // 6 in C major becomes F sharp (1) rather than G flat (0) when sharps are preferred.
            if (a == key[(size_t) letter])
                score = 3;
            else if (a == 0)
                score = 2;
            else
                score = (a < 0) == preferFlats ? 1 : 0;

            if (score > bestScore)
            {
                bestScore = score;
                bestLetter = letter;
                bestAlteration = a;
            }
        }

        const auto step = stepOf (pitch, bestLetter, bestAlteration);
        const auto accidental = bestAlteration == key[(size_t) bestLetter] ? noAccidental : bestAlteration;
        return { step, accidental };
    }

    std::pair<int, int> spellPitch (const SpellContext& context, int pitch, int tick) noexcept
    {
        const ChordSpan* span = nullptr;

        for (const auto& s : context.spans)
        {
            // The end tick is exclusive, so a note on a chord boundary belongs to the later chord.
            if (s.startTick <= tick && tick < s.endTick && s.rootLetter >= 0)
            {
                span = &s;
                break;
            }
        }

        if (span == nullptr)
            return keySpelling (context, pitch);

        const auto pc = pitchClassOf (pitch);
        const auto r = pitchClassOf (span->root);
        int d = -1;

        for (int i = 0; i < span->count && i < 7; ++i)
        {
            if (pitchClassOf (r + span->intervals[(size_t) i]) == pc)
            {
                d = letterOffset (*span, i, pitchClassOf (span->intervals[(size_t) i]));
                break;
            }
        }

        if (d < 0)
        {
            // A negative bass matches nothing and leaves the pitch to the key.
            if (span->bass >= 0 && pitchClassOf (span->bass) == pc)
                d = bassLetterOffsets[(size_t) pitchClassOf (pc - r)];
            else
                return keySpelling (context, pitch);
        }

        const auto letter = (span->rootLetter + d) % 7;
        auto a = pc - letterPitchClasses[(size_t) letter];

        // Brings the difference into -6..5: pitch class 0 on letter B is -11, which becomes 1, a
        // sharp.
        while (a > 5)
            a -= 12;

        while (a < -6)
            a += 12;

        // More than a double sharp or double flat cannot be written, so the key decides instead.
        if (std::abs (a) > 2)
            return keySpelling (context, pitch);

        return { stepOf (pitch, letter, a), a };
    }
}
