/*
 * Checks how pitches become staff steps and accidentals, first from a key alone, then from the
 * chord sounding at a tick, and how a key and mode become a key signature. Steps count letters,
 * seven to an octave with C as 0, so middle C is 4 * 7 + 0 = 28 and low E is 2 * 7 + 2 = 16. Chord
 * spelling rests on key spelling: spellPitch falls back to the key when no span can name the
 * pitch. The case tables name the failing row through SCOPED_TRACE.
 */
#include "ui/notation/engraving/engraving.h"

#include <gtest/gtest.h>

namespace
{
    using namespace notation;

    // Alterations are indexed by letter from C to B, so index 3 is F; 1 raises the letter and -1
    // lowers it.
    constexpr KeyAlterations cMajor {};
    constexpr KeyAlterations allSharp { 1, 1, 1, 1, 1, 1, 1 };
    constexpr KeyAlterations fSharpOnly { 0, 0, 0, 1, 0, 0, 0 };

    TEST (SpellingByKey, StepAndPrintedAccidental)
    {
        struct Case
        {
            const char* name;
            int pitch;
            KeyAlterations key;
            bool preferFlats;
            // The accidental is the printed sign: noAccidental means the key already covers the
            // note, while 0 is an explicit natural, as for F in a key with F sharp.
            int step, accidental;
        };

        const Case cases[] = {
            { "middle C in C", 60, cMajor, false, 28, noAccidental },
            { "every letter sharpened: B sharp", 60, allSharp, false, 27, noAccidental },
            { "61 with sharps", 61, cMajor, false, 28, 1 },
            { "61 with flats", 61, cMajor, true, 29, -1 },
            { "F sharp in G", 66, fSharpOnly, false, 31, noAccidental },
            { "F natural in G", 65, fSharpOnly, false, 31, 0 },
            { "low E", 40, cMajor, false, 16, noAccidental },
            { "treble bottom line", 64, cMajor, false, 30, noAccidental },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto [step, accidental] = staffPosition (c.pitch, c.key, c.preferFlats);
            EXPECT_EQ (step, c.step);
            EXPECT_EQ (accidental, c.accidental);
        }
    }

    // Root letters run from 0 for C to 6 for B, and -1 leaves the root unnamed. A bass of -1 means
    // no slash bass.
    ChordSpan span (int root, int rootLetter, std::vector<int> intervals, int bass = -1)
    {
        ChordSpan s;
        s.startTick = 0;
        s.endTick = 96;
        s.root = root;
        s.rootLetter = rootLetter;
        s.count = (int) intervals.size();
        s.bass = bass;

        for (size_t i = 0; i < intervals.size(); ++i)
            s.intervals[i] = intervals[i];

        return s;
    }

    TEST (SpellingByChord, ChordTonesTakeTheLettersOfTheirDegrees)
    {
        struct Case
        {
            const char* name;
            ChordSpan chord;
            int pitch, tick;
            int step, alteration;
        };

        // E flat has letter 2 and its third sits two letters up on G, step 4 * 7 + 4 = 32; 66 is
        // one below G at 67, hence -1. Interval 9 is a seventh in the diminished chord but a sixth
        // in the major one. The end tick is exclusive, so tick 96 already uses the key.
        const Case cases[] = {
            { "third of E flat minor is G flat", span (3, 2, { 0, 3, 7 }), 66, 0, 32, -1 },
            { "seventh of B dim7 is A flat", span (11, 6, { 0, 3, 6, 9 }), 68, 0, 33, -1 },
            { "sixth chord's sixth is a sixth", span (0, 0, { 0, 4, 7, 9 }), 69, 0, 33, 0 },
            { "slash bass", span (0, 0, { 0, 4, 7 }, 10), 58, 0, 27, -1 },
            { "outside the span: key spelling", span (3, 2, { 0, 3, 7 }), 66, 96, 31, 1 },
            { "not a chord tone: key spelling", span (3, 2, { 0, 3, 7 }), 61, 0, 28, 1 },
            // A root written four semitones off its letter cannot be spelled from the chord.
            { "triple alteration falls back", span (1, 5, { 0, 4, 7 }), 61, 0, 28, 1 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            SpellContext context;
            context.spans = { c.chord };
            const auto [step, alteration] = spellPitch (context, c.pitch, c.tick);
            EXPECT_EQ (step, c.step);
            EXPECT_EQ (alteration, c.alteration);
        }
    }

    TEST (SpellingByChord, SpanWithoutLetterIsPassedOver)
    {
        SpellContext context;
        context.key = fSharpOnly;
        auto unnamed = span (3, -1, { 0, 3, 7 });
        // Both spans cover tick 10, so the result shows that an unnamed span does not stop the
        // search for a later one that can spell the pitch.
        context.spans = { unnamed, span (3, 2, { 0, 3, 7 }) };
        EXPECT_EQ (spellPitch (context, 66, 10), std::make_pair (32, -1));

        context.spans = { unnamed };
        // Key spelling reports the alteration the key gives when it prints none.
        EXPECT_EQ (spellPitch (context, 66, 10), std::make_pair (31, 1));
    }

    TEST (KeySignatureOfKey, FifthsAndAlterations)
    {
        struct Case
        {
            const char* name;
            int key, mode;
            int fifths;
            bool preferFlats;
            KeyAlterations alterations;
        };

        const Case cases[] = {
            { "A minor", 9, 1, 0, false, {} },
            { "B flat major", 10, 0, -2, true, { 0, 0, -1, 0, 0, 0, -1 } },
            { "E major", 4, 0, 4, false, { 1, 1, 0, 1, 1, 0, 0 } },
            { "D dorian (parent C)", 2, 2, 0, false, {} },
            { "G flat major is written as F sharp", 6, 0, 6, false, { 1, 1, 1, 1, 1, 1, 0 } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto sig = keySignature (c.key, c.mode);
            EXPECT_EQ (sig.fifths, c.fifths);
            EXPECT_EQ (sig.preferFlats, c.preferFlats);
            EXPECT_EQ (sig.alterations, c.alterations);
        }

        // The steps come in writing order, B before E: 34 is B4 and 37 is E5. With false the same
        // letters lie two octaves lower, 14 steps down.
        EXPECT_EQ (keySignatureSteps (keySignature (10, 0), true), (std::vector<int> { 34, 37 }));
        EXPECT_EQ (keySignatureSteps (keySignature (10, 0), false), (std::vector<int> { 20, 23 }));
        EXPECT_TRUE (keySignatureSteps (keySignature (9, 1), true).empty());
    }
}
