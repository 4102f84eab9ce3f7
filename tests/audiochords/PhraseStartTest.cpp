/*
 * Checks how a chord loop is turned to begin on its likeliest phrase start. Loops are grouped into
 * chord runs, each run is rated for a key and mode, and the loop is rotated to the best one. The
 * tests compare the ratings, the resulting chord order and the offset, which grows by the length
 * of the chords moved to the back.
 */
#include "ChordFixtures.h"

#include <gtest/gtest.h>

using namespace audiochords;
using namespace audiochords::fixtures;

namespace
{
    // Keeps only the chord order; entry lengths are dropped, so a wrong length would not show in
    // these comparisons.
    std::vector<int> candidatesOf (const Loop& loop)
    {
        std::vector<int> out;
        for (const auto& e : loop.entries)
            out.push_back (e.candidate);
        return out;
    }
} // namespace

TEST (PhraseStart, RatingsOfAmFCGInCMajor)
{
    const auto runs = chordRuns (loopOf ({ Am, F, C, G }));
    ASSERT_EQ (runs.size(), 4u);
    const auto ratings = phraseStartRatings (runs, 0, 0);
    ASSERT_EQ (ratings.size(), 4u);
    EXPECT_NEAR (ratings[0], 0.193, 1e-6);
    EXPECT_NEAR (ratings[1], 0.257, 1e-6);
    // C has the highest of the four ratings, which is why the same loop turns by two bars to
    // offset 2.0 in the next test.
    EXPECT_NEAR (ratings[2], 0.658, 1e-6);
    EXPECT_NEAR (ratings[3], -0.007, 1e-6);

    // The weights are single-precision values widened, not the decimal doubles.
    EXPECT_EQ (ratings[3], (double) -0.282f + (double) 0.275f);
}

TEST (PhraseStart, TurnsToTheBestRatedChord)
{
    struct Case
    {
        const char* name;
        Loop loop;
        int key, mode;
        std::vector<int> turned;
        double offset;
    };
    const Case cases[] = {
        { "Am F C G in C major", loopOf ({ Am, F, C, G }), 0, 0, { C, G, Am, F }, 2.0 },
        { "Am F C G in A minor", loopOf ({ Am, F, C, G }), 9, 1, { Am, F, C, G }, 0.0 },
        { "G C C G: the wrapped G folds, C starts", loopOf ({ G, C, C, G }), 0, 0, { C, C, G, G }, 1.0 },
        { "one chord", loopOf ({ C, C, C, C }), 0, 0, { C, C, C, C }, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The rotation changes its argument in place, so each const case is copied first.
        auto loop = c.loop;
        rotateToPhraseStart (loop, c.key, c.mode, true);
        EXPECT_EQ (candidatesOf (loop), c.turned);
        EXPECT_DOUBLE_EQ (loop.offset, c.offset);
    }
}

TEST (PhraseStart, GCCGFoldsItsEnds)
{
    const auto runs = chordRuns (loopOf ({ G, C, C, G }));
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_EQ (runs[0].root, 7);
    EXPECT_DOUBLE_EQ (runs[0].length, 2.0);
    // The run wraps round the loop's end: it begins at entry 3 and continues into entry 0, giving
    // length 2.
    EXPECT_EQ (runs[0].first, 3);
    EXPECT_EQ (runs[1].first, 1);
    const auto ratings = phraseStartRatings (runs, 0, 0);
    EXPECT_NEAR (ratings[0], -0.007, 1e-6);
    EXPECT_NEAR (ratings[1], 1.579, 1e-6);
}

TEST (PhraseStart, HalfBarsAddToTheOffset)
{
    Loop loop;
    loop.entries = { { G, 0.5, 0, 0, 0 }, { F, 0.5, 0, 0, 0 }, { C, 1.0, 0, 0, 0 }, { Am, 1.0, 0, 0, 1 } };
    loop.offset = 0.25;
    // F after G: step 10, degree 5, after degree 7 = 0.761 beats C (a longest run after degree 5) = 0.658.
    rotateToPhraseStart (loop, 0, 0, true);
    EXPECT_EQ (candidatesOf (loop), (std::vector<int> { F, C, Am, G }));
    // Only the half-bar G is passed over: 0.25 + 0.5 = 0.75.
    EXPECT_DOUBLE_EQ (loop.offset, 0.75);
}

TEST (PhraseStart, OnlyLongSongsWithoutHintTurn)
{
    // 66 is the lowest value that allows a turn, and either flag alone forbids it at 200.
    EXPECT_TRUE (phraseTurnAllowed (66, false, false));
    EXPECT_FALSE (phraseTurnAllowed (65, false, false));
    EXPECT_FALSE (phraseTurnAllowed (200, true, false));
    EXPECT_FALSE (phraseTurnAllowed (200, false, true));

    auto loop = loopOf ({ Am, F, C, G });
    // With the last argument false the loop stays as it is, though C rates best here.
    rotateToPhraseStart (loop, 0, 0, false);
    EXPECT_EQ (candidatesOf (loop), (std::vector<int> { Am, F, C, G }));
    EXPECT_DOUBLE_EQ (loop.offset, 0.0);
}
