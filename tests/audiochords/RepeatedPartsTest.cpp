/*
 * Checks how a song's bars are searched for repeating chord loops. The larger tests build a grid
 * from a list of chords, then either call periodicRuns and findRepeatedParts on a Search, or run
 * the whole searchRepeatedParts with its fallback, key check and trace. A successful find marks
 * bars in the mask it was given, so a Search serves one find. Other tests call single steps alone,
 * such as folding a doubled loop or comparing two loops.
 */
#include "ChordFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace audiochords;
using namespace audiochords::fixtures;

namespace
{
    // The order of the members matters: used takes its length from grid, and context is built from
    // both. The search writes its marks through context into used, so a copied Search would still
    // mark the bars of the first.
    struct Search
    {
        BarGrid grid;
        std::vector<bool> used;
        PartSearchContext context;

        explicit Search (const std::vector<int>& bars)
            : grid (gridOfBars (bars)), used ((size_t) grid.barCount(), false), context { grid.halfBars, used }
        {
        }
    };

    std::vector<int> candidatesOf (const Loop& loop)
    {
        std::vector<int> out;
        for (const auto& e : loop.entries)
            out.push_back (e.candidate);
        return out;
    }

    // Fourteen bars with no two equal within ten bars of each other.
    std::vector<int> unrepeatedBars (int count)
    {
        // The 16 entries all differ, so with i % 16 a chord comes back only 16 bars later. The
        // callers ask for 13 or 14 bars and get no repetition at all.
        const int pool[] = { cand (1, 0), cand (2, 1), cand (3, 0), cand (4, 1), cand (5, 1), cand (6, 0),
                             cand (8, 0), cand (9, 0), cand (10, 1), cand (11, 1), cand (1, 1), cand (3, 1),
                             cand (6, 1), cand (8, 1), cand (10, 2), cand (1, 2) };
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
            out.push_back (pool[i % 16]);
        return out;
    }

    const std::vector<double> noKeyScores (24, 0.0);
} // namespace

TEST (RepeatedParts, FourBarLoopCoversTheWholeSong)
{
    Search s (repeated ({ C, G, Am, F }, 8));

    // No bar equals the next one or the one three later, but each equals the one four later. The
    // end of a run is exclusive, so the single run is 0 to 32.
    EXPECT_TRUE (periodicRuns (s.context, 1).empty());
    EXPECT_TRUE (periodicRuns (s.context, 3).empty());
    ASSERT_EQ (periodicRuns (s.context, 4).size(), 1u);
    EXPECT_EQ (periodicRuns (s.context, 4)[0].start, 0);
    EXPECT_EQ (periodicRuns (s.context, 4)[0].end, 32);

    Loop loop;
    ASSERT_TRUE (findRepeatedParts (s.context, (double) 0.3f, loop));
    EXPECT_EQ (loop.bars, 4);
    EXPECT_EQ (loop.fromBar, 0);
    EXPECT_DOUBLE_EQ (loop.covers, 1.0);
    EXPECT_EQ (candidatesOf (loop), (std::vector<int> { C, G, Am, F }));
    for (const auto& e : loop.entries)
    {
        EXPECT_EQ (e.bars, 1.0);
        EXPECT_EQ (e.fromBeat, 0);
        EXPECT_EQ (e.toBeat, 0);
    }
    EXPECT_EQ (loop.entries[2].quality, 1);
    EXPECT_EQ (std::count (s.used.begin(), s.used.end(), true), 32);
}

TEST (RepeatedParts, RunsNeverShareABar)
{
    // Bar 3 (F) ends the run Am F Am F and begins the run F G F G ...: it belongs to the first only.
    Search s ({ Am, F, Am, F, G, F, G, F, G, F, G, F });
    // Bars 0 and 1 equal the bars two later, but bar 2 (Am) meets G, so the first run ends at 4.
    // The matches resume at bar 3, which would give a run from 3 to 12; its start moves to 4.
    const auto runs = periodicRuns (s.context, 2);
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_EQ (runs[0].start, 0);
    EXPECT_EQ (runs[0].end, 4);
    EXPECT_EQ (runs[1].start, 4);
    EXPECT_EQ (runs[1].end, 12);

    Loop loop;
    ASSERT_TRUE (findRepeatedParts (s.context, 0.3, loop));
    EXPECT_DOUBLE_EQ (loop.covers, 8.0 / 12.0); // the longer run; Am F does not align with G F
    EXPECT_EQ (loop.bars, 2);
}

TEST (RepeatedParts, ThreeBarLoopScoresLessThanAPowerOfTwo)
{
    // Period 3 covers all 30 bars: 1.0 - 0.05; periods 6 and 12 score the same and do not replace it.
    for (auto [threshold, found] : { std::pair { 0.949, true }, std::pair { 0.951, false } })
    {
        SCOPED_TRACE (threshold);
        // Each pass needs a new Search, since a successful find leaves its bars marked as used.
        Search s (repeated ({ C, F, G }, 10));
        Loop loop;
        // The score 0.95 beats 0.949 but not 0.951, which pins the deduction for period 3 to
        // within about a thousandth.
        ASSERT_EQ (findRepeatedParts (s.context, threshold, loop), found);
        if (found)
        {
            EXPECT_EQ (loop.bars, 3);
            EXPECT_EQ (candidatesOf (loop), (std::vector<int> { C, F, G }));
        }
    }
}

TEST (RepeatedParts, ScoreOfExactlyTheThresholdFails)
{
    // Period 2 covers 6 of 20 bars (0.3) or 7 of 20 (0.35).
    for (auto [repeats, found] : { std::pair { 6, false }, std::pair { 7, true } })
    {
        SCOPED_TRACE (repeats);
        // Eight bars of C G are cut to six or seven. Seven bars end in the middle of a repeat, and
        // that last C still counts as covered: 7 / 20 = 0.35.
        auto bars = repeated ({ C, G }, 4);
        bars.resize ((size_t) repeats);
        const auto rest = unrepeatedBars (20 - repeats);
        bars.insert (bars.end(), rest.begin(), rest.end());

        const auto grid = gridOfBars (bars);
        const auto parts = searchRepeatedParts (grid, false, false, 0, 0, noKeyScores);
        EXPECT_EQ (parts.fallback, ! found);
        if (found)
        {
            EXPECT_EQ (candidatesOf (parts.loops[0]), (std::vector<int> { C, G }));
            EXPECT_DOUBLE_EQ (parts.loopCoverage, 0.35);
            EXPECT_EQ (parts.loopBars, 2);
        }
    }
}

TEST (RepeatedParts, RepeatedHalvesFoldOntoOne)
{
    // A voted 4-bar loop C G C G of whole bars: 8 half-bars, the first four equal the last four.
    std::vector<HalfBar> halves { { C, 0 }, { C, 0 }, { G, 0 }, { G, 7 }, { C, 0 }, { C, 0 }, { G, 7 }, { G, 0 } };
    EXPECT_EQ (halveRepeats (halves, 4), 2);
    ASSERT_EQ (halves.size(), 4u);
    // Half 2 is paired with half 6 (0 and 7) and half 3 with half 7 (7 and 0), so 7 wins from
    // either side.
    EXPECT_EQ (halves[2].quality, 7);
    EXPECT_EQ (halves[3].quality, 7); // the larger quality of each pair

    std::vector<HalfBar> odd { { C, 0 }, { G, 0 }, { C, 0 }, { G, 0 }, { C, 0 }, { G, 0 } };
    // Three bars do not split into two equal numbers of whole bars, and C G C differs from G C G
    // as well, so the list and the count stay as they were.
    EXPECT_EQ (halveRepeats (odd, 3), 3);
    EXPECT_EQ (odd.size(), 6u);
}

TEST (RepeatedParts, HeldChordIsNoLoopAndFallsBackToSixteenBars)
{
    for (int barCount : { 40, 9 })
    {
        SCOPED_TRACE (barCount);
        const auto grid = gridOfBars (std::vector<int> ((size_t) barCount, F));
        std::vector<bool> used ((size_t) barCount, false);
        const PartSearchContext context { grid.halfBars, used };
        EXPECT_TRUE (periodicRuns (context, 1).empty());

        const auto parts = searchRepeatedParts (grid, false, false, 2, 0, noKeyScores);
        ASSERT_TRUE (parts.fallback);
        ASSERT_EQ (parts.loops.size(), 1u);
        // Each bar is one entry here: 40 bars are cut to 16, and 9 are all kept. A length of 0
        // bars tells the fallback from a found loop.
        EXPECT_EQ (parts.loops[0].entries.size(), (size_t) std::min (16, barCount));
        EXPECT_EQ (parts.loops[0].bars, 0);
        EXPECT_EQ (parts.loopBars, 0);
        EXPECT_EQ (parts.key, 2); // no key check on the fallback
    }
}

TEST (RepeatedParts, FallbackTakesHalfBarsUpToSixteenBars)
{
    BarGrid grid;
    // Only entries is filled in, not halfBars, so the search gets no bars to compare although G
    // and C alternate. The 40 entries last 20 bars; the limit of 16 bars keeps 16 / 0.5 = 32 of
    // them.
    for (int i = 0; i < 40; ++i)
        grid.entries.push_back ({ i % 2 ? C : G, 0.5, 0, 0, 0 });

    const auto parts = searchRepeatedParts (grid, false, false, 0, 0, noKeyScores);
    ASSERT_TRUE (parts.fallback);
    EXPECT_EQ (parts.loops[0].entries.size(), 32u);
}

TEST (RepeatedParts, LongSongsWithoutHintFindFurtherDifferentParts)
{
    auto bars = repeated ({ C, G, Am, F }, 8);
    const auto chorus = repeated ({ F, G, Em, Am, Dm, G, C, C }, 3);
    bars.insert (bars.end(), chorus.begin(), chorus.end());
    // The verse again with a sus4 for its G: a different run of bars, but the same roots, so a duplicate.
    const auto again = repeated ({ C, cand (7, tSus4), Am, F }, 4);
    bars.insert (bars.end(), again.begin(), again.end());
    const auto grid = gridOfBars (bars);

    const auto free = searchRepeatedParts (grid, false, false, 0, 0, noKeyScores);
    ASSERT_FALSE (free.fallback);
    ASSERT_EQ (free.loops.size(), 2u);
    EXPECT_EQ (free.loops[0].bars, 4);
    EXPECT_EQ (free.loops[1].bars, 8);
    EXPECT_EQ (free.loops[1].fromBar, 32);
    EXPECT_EQ (candidatesOf (free.loops[1]), (std::vector<int> { F, G, Em, Am, Dm, G, C, C }));
    // The coverage is that of the first loop alone, 32 of 72 bars, not the 56 bars that both loops
    // take up.
    EXPECT_DOUBLE_EQ (free.loopCoverage, 32.0 / 72.0);

    const auto hinted = searchRepeatedParts (grid, true, false, 0, 0, noKeyScores);
    EXPECT_EQ (hinted.loops.size(), 1u);
}

TEST (RepeatedParts, SixteenRepeatsAreOnePart)
{
    const auto grid = gridOfBars (repeated ({ C, G, Am, F }, 16));
    const auto parts = searchRepeatedParts (grid, false, false, 0, 0, noKeyScores);
    ASSERT_EQ (parts.loops.size(), 1u);
    EXPECT_DOUBLE_EQ (parts.loopCoverage, 1.0);
}

TEST (RepeatedParts, DuplicatesWithinThirtyPercent)
{
    const std::vector<int> listed { 0, 2, 4, 6, 8, 10, 12, 14 };
    auto sixOfEight = listed;
    sixOfEight[1] = 1;
    sixOfEight[5] = 3;
    auto fiveOfEight = sixOfEight;
    fiveOfEight[6] = 5;

    // Two of eight values differ here, 25 percent; in fiveOfEight three differ, 37.5 percent. The
    // odd values do not occur in listed, so no shift can make them match.
    EXPECT_TRUE (duplicatesLoop (listed, sixOfEight));
    EXPECT_FALSE (duplicatesLoop (listed, fiveOfEight));

    // At the best cyclic shift.
    std::vector<int> turned { 4, 6, 8, 10, 12, 14, 0, 2 };
    // turned is listed begun two values later. Compared in place, all eight values would differ.
    EXPECT_TRUE (duplicatesLoop (listed, turned));
    // A shorter loop repeated against a longer one.
    EXPECT_TRUE (duplicatesLoop ({ 0, 0, 14, 14, 0, 0, 14, 14 }, { 0, 0, 14, 14 }));
}

TEST (RepeatedParts, SignatureHasOneValuePerHalfBar)
{
    Loop loop = loopOf ({ C, Am });
    loop.entries.push_back ({ cand (2, tDim), 0.5, 0, 0, 9 });
    loop.entries.push_back ({ cand (2, tMinor), 0.5, 0, 0, 8 });
    // Each value is twice the root, plus one for a minor chord: Am gives 2 * 9 + 1 = 19. A whole
    // bar yields two values and a half bar one. The diminished chord counts as not minor, hence 4
    // beside 5.
    EXPECT_EQ (loopSignature (loop), (std::vector<int> { 0, 0, 19, 19, 4, 5 }));
}

TEST (RepeatedParts, KeyCheckWeighsTheFirstLoopsTonicChords)
{
    const auto grid = gridOfBars (repeated ({ Am, F, C, G }, 8));
    {
        SCOPED_TRACE ("C major and A minor tie on the loop: the estimate decides");
        std::vector<double> scores (24, 0.0);
        // Minor keys follow the twelve major ones, so slot 21 is 12 + 9, A minor. The loop holds
        // one Am and one C, so this small score is enough to replace the key 7 passed in.
        scores[21] = 0.1;
        const auto parts = searchRepeatedParts (grid, false, false, 7, 0, scores);
        EXPECT_EQ (parts.key, 9);
        EXPECT_EQ (parts.mode, 1);
        scores[0] = 0.2;
        const auto major = searchRepeatedParts (grid, false, false, 7, 0, scores);
        EXPECT_EQ (major.key, 0);
        EXPECT_EQ (major.mode, 0);
    }
    {
        SCOPED_TRACE ("a key from the file name stands");
        const auto parts = searchRepeatedParts (grid, false, true, 7, 1, noKeyScores);
        EXPECT_EQ (parts.key, 7);
        EXPECT_EQ (parts.mode, 1);
    }
}

TEST (RepeatedParts, TraceListsHalfBarsAndLoops)
{
    std::vector<HalfBar> halves;
    for (int i = 0; i < 40; ++i)
        halves.push_back ({ i % 4 < 2 ? cand (1, tMinor) : cand (7, tSus4), 0 });
    Loop loop = loopOf ({ C, G });
    loop.fromBar = 3;
    loop.covers = 0.456;

    std::string expected;
    // A line holds 32 half-bars, which is 16 bars, with a stroke after every 8 inside it. Only the
    // root and minor are written, so the sus4 on 7 appears as G.
    for (int i = 0; i < 40; ++i)
        expected += std::string (i % 32 == 0 ? "\n" : (i % 8 == 0 ? " |" : " ")) + (i % 4 < 2 ? "C#m" : "G");
    expected += "\nloop 2 bars from bar 3, covers 0.46\n";
    EXPECT_EQ (loopTrace (halves, { loop }), expected);
}

TEST (RepeatedParts, TraceGoesToStandardErrorOnlyWhenAsked)
{
    const auto grid = gridOfBars (repeated ({ C, G, Am, F }, 4));

    // A value inherited from the shell would make the search that must stay silent print. The
    // variable is cleared again below so that later tests in this process are not affected.
    unsetenv ("QV_AC_LOOP");
    testing::internal::CaptureStderr();
    searchRepeatedParts (grid, false, false, 0, 0, noKeyScores);
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");

    setenv ("QV_AC_LOOP", "", 1);
    testing::internal::CaptureStderr();
    searchRepeatedParts (grid, false, false, 0, 0, noKeyScores);
    const auto text = testing::internal::GetCapturedStderr();
    unsetenv ("QV_AC_LOOP");
    EXPECT_EQ (text.rfind ("\nC C G G Am Am F F |C C", 0), 0u) << text;
    EXPECT_NE (text.find ("\nloop 4 bars from bar 0, covers 1.00\n"), std::string::npos) << text;
}
