/*
 * Checks guitartab::arrange, which rewrites a list of notes in place: pitches are folded into the
 * guitar's range, notes that cannot be played together are dropped, and the rest get a string and
 * a fret. The surviving notes come back ordered by start and then by pitch, which is what
 * expectPlaced relies on when it compares by index. Strings count from the lowest, 0, to the
 * highest, 5.
 */
#include "ui/notation/tab/tab.h"

#include <gtest/gtest.h>

namespace
{
    using guitartab::TabNote;

    // String and fret are left for arrange to fill in; mark only tags a note so that a test can
    // tell which of two survived.
    TabNote note (int start, int end, int pitch, int part, int mark = 0)
    {
        TabNote n;
        n.start = start;
        n.end = end;
        n.pitch = pitch;
        n.part = part;
        n.mark = mark;
        return n;
    }

    struct Placed
    {
        int start, pitch, string, fret;
    };

    void expectPlaced (const std::vector<TabNote>& notes, const std::vector<Placed>& expected)
    {
        // Must be an ASSERT, since the loop below indexes expected by the size of notes.
        ASSERT_EQ (notes.size(), expected.size());

        for (size_t i = 0; i < notes.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (notes[i].start, expected[i].start);
            EXPECT_EQ (notes[i].pitch, expected[i].pitch);
            EXPECT_EQ (notes[i].string, expected[i].string);
            EXPECT_EQ (notes[i].fret, expected[i].fret);
        }
    }

    TEST (TabArrange, FoldsPitchesIntoTheGuitarRange)
    {
        // Folding moves by whole octaves until the pitch lies in 40 to 76: 77 drops once to 65,
        // and 5 rises three times to 41.
        const std::pair<int, int> cases[] = { { 28, 40 }, { 40, 40 }, { 76, 76 }, { 77, 65 }, { 88, 76 }, { 5, 41 } };

        for (const auto& [in, out] : cases)
            EXPECT_EQ (guitartab::foldIntoGuitarRange (in), out) << in;
    }

    TEST (TabArrange, EmptyStaysEmpty)
    {
        std::vector<TabNote> notes;
        guitartab::arrange (notes);
        EXPECT_TRUE (notes.empty());
    }

    TEST (TabArrange, UnplayableMomentDropsTheLeastImportantNotes)
    {
        std::vector<TabNote> notes { note (0, 24, 64, 0), note (0, 24, 36, 1), note (0, 24, 67, 0),
                                     note (24, 48, 41, 1), note (24, 48, 65, 0), note (24, 48, 69, 0) };
        guitartab::arrange (notes);

        // At tick 0, 36 folds to 48 and all three notes fit. At tick 24, 41 exists only at fret 1
        // of string 0, while 65 and 69 together reach at least fret 6 (frets 6 and 5 on strings 4
        // and 5), so only the part 1 note stays.
        expectPlaced (notes, { { 0, 48, 1, 3 }, { 0, 64, 4, 5 }, { 0, 67, 5, 3 }, { 24, 41, 0, 1 } });
        EXPECT_EQ (notes[0].part, 1);
    }

    TEST (TabArrange, SamePitchAtOneMomentKeepsTheStrongerNote)
    {
        std::vector<TabNote> higherPart { note (0, 10, 72, 0, 1), note (0, 10, 84, 2, 2) };   // 84 folds to 72
        guitartab::arrange (higherPart);
        ASSERT_EQ (higherPart.size(), 1u);
        EXPECT_EQ (higherPart[0].mark, 2);

        // With equal parts the later end decides, so the note ending at 30 beats the one ending at
        // 10.
        std::vector<TabNote> laterEnd { note (0, 30, 60, 0, 1), note (0, 10, 60, 0, 2) };
        guitartab::arrange (laterEnd);
        ASSERT_EQ (laterEnd.size(), 1u);
        EXPECT_EQ (laterEnd[0].mark, 1);
        EXPECT_EQ (laterEnd[0].end, 30);
    }

    TEST (TabArrange, SevenNotesAtOneMomentAreThinnedUntilPlayable)
    {
        std::vector<TabNote> notes;

        for (const auto p : { 40, 45, 50, 55, 59, 64, 67 })
            notes.push_back (note (0, 24, p, 0));

        guitartab::arrange (notes);
        // Without this check an empty result would pass the loop below unnoticed.
        ASSERT_FALSE (notes.empty());
        EXPECT_LE (notes.size(), 6u);

        for (const auto& n : notes)
        {
            EXPECT_EQ (n.fret, n.pitch - guitartab::standardTuning[(size_t) n.string]);
            EXPECT_GE (n.fret, 0);
            EXPECT_LE (n.fret, guitartab::maxFret);
        }
    }

    TEST (TabArrange, RingingNoteOnAStringWeighsByItsPart)
    {
        // B3 rings on the open B string while C4 starts: fret 1 on that string is cheapest but cuts B3 off,
        // which a melody note forbids (8.0) and a chord note barely resists (0.3).
        const std::pair<int, int> cases[] = { { 2, 3 }, { 0, 4 } };

        for (const auto& [part, expectedString] : cases)
        {
            SCOPED_TRACE (part);
            std::vector<TabNote> notes { note (0, 96, 59, part), note (24, 48, 60, 0) };
            guitartab::arrange (notes);
            ASSERT_EQ (notes.size(), 2u);
            EXPECT_EQ (notes[0].string, 4);
            // C4 lies at fret 1 of string 4 (60 - 59) or fret 5 of string 3 (60 - 55).
            EXPECT_EQ (notes[1].string, expectedString);
        }
    }
}
