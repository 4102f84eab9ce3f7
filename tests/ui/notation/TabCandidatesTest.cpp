/*
 * Checks the list of string assignments that candidates offers for pitches sounding together, with
 * their costs and fret ranges. Pitches are given from low to high, and each candidate names one
 * string per pitch in the same order, strings rising from 0 for the lowest. An empty list means
 * that the pitches cannot be played as given, which differs from the single empty candidate
 * returned for no pitches.
 */
#include "ui/notation/tab/tab.h"

#include <gtest/gtest.h>

namespace
{
    using guitartab::detail::candidates;

    struct Expected
    {
        std::vector<int> strings;
        float cost;
    };

    struct Case
    {
        const char* name;
        std::vector<int> pitches;
        std::vector<Expected> expected;
    };

    TEST (TabCandidates, ListsPlayableAssignmentsCheapestFirst)
    {
        // An open string lowers the cost, hence -0.15 for E2 and for E4 on string 5. The triad on
        // strings 1, 2, 3 uses frets 3, 2, 0 and beats frets 8, 7, 0 and 8, 7, 5. In the pair 64,
        // 40 the second pitch fits only string 0, and no string lies below that for the first.
        const Case cases[] = {
            { "E2 fits only the open low string", { 40 }, { { { 0 }, -0.15f } } },
            { "E4", { 64 }, { { { 5 }, -0.15f }, { { 4 }, 0.6f }, { { 3 }, 1.08f }, { { 2 }, 2.48f } } },
            { "C major triad", { 48, 52, 55 }, { { { 1, 2, 3 }, 0.39f }, { { 0, 1, 3 }, 1.24f }, { { 0, 1, 2 }, 1.5f } } },
            { "lower note last cannot lie above the first", { 64, 40 }, {} },
            { "seven pitches", { 40, 45, 50, 55, 59, 64, 69 }, {} },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto list = candidates (c.pitches);
            ASSERT_EQ (list.size(), c.expected.size());

            for (size_t i = 0; i < list.size(); ++i)
            {
                EXPECT_EQ (list[i].strings, c.expected[i].strings) << "candidate " << i;
                EXPECT_NEAR (list[i].cost, c.expected[i].cost, 1.0e-5f) << "candidate " << i;
            }
        }
    }

    TEST (TabCandidates, OpenAndStoppedPositions)
    {
        const auto e2 = candidates ({ 40 });
        ASSERT_EQ (e2.size(), 1u);
        // A centre of -1 marks a candidate without stopped notes, so it cannot be mistaken for a
        // real fret position.
        EXPECT_FLOAT_EQ (e2[0].centre, -1.0f);
        EXPECT_EQ (e2[0].lowFret, 0);
        EXPECT_EQ (e2[0].highFret, 0);

        const auto triad = candidates ({ 48, 52, 55 });
        ASSERT_FALSE (triad.empty());
        // The open G string is left out of the range: frets 3, 2, 0 give low 2, high 3 and centre
        // 2.5.
        EXPECT_EQ (triad[0].lowFret, 2);
        EXPECT_EQ (triad[0].highFret, 3);
        EXPECT_FLOAT_EQ (triad[0].centre, 2.5f);

        const auto none = candidates ({});
        ASSERT_EQ (none.size(), 1u);
        EXPECT_TRUE (none[0].strings.empty());
        EXPECT_FLOAT_EQ (none[0].cost, 0.0f);
        EXPECT_FLOAT_EQ (none[0].centre, -1.0f);
    }

    TEST (TabCandidates, FiveOrSixStoppedNotesNeedABarreAtTheLowestFret)
    {
        // F major barre chord at fret 1: three notes at the lowest fret, six stopped.
        const auto barre = candidates ({ 41, 48, 53, 57, 60, 65 });
        // The frets are 1 3 3 2 1 1: one finger bars fret 1 and three take the others, four in
        // all.
        ASSERT_EQ (barre.size(), 1u);
        EXPECT_EQ (barre[0].lowFret, 1);
        EXPECT_EQ (barre[0].highFret, 3);

        // Frets 1 2 3 4 2 1 on all six strings: two at the lowest fret, six stopped -> five fingers.
        EXPECT_TRUE (candidates ({ 41, 47, 53, 59, 61, 65 }).empty());

        // Five stopped notes at frets x 1 2 3 4 2 need five fingers: nowhere playable.
        EXPECT_TRUE (candidates ({ 46, 52, 58, 63, 66 }).empty());

        // Five stopped with two at the lowest fret pass (frets x 1 2 3 1 2 -> 4 fingers).
        const auto five = candidates ({ 46, 52, 58, 60, 66 });
        bool found = false;

        // Looks through the whole list, so the check does not depend on where the cost places this
        // assignment.
        for (const auto& c : five)
            found = found || c.strings == std::vector<int> { 1, 2, 3, 4, 5 };

        EXPECT_TRUE (found);
    }
}
