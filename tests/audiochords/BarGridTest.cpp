/*
 * Checks how a path of one chord per beat becomes bars, half bars, chord entries, downbeats and
 * merged segments. The cases feed layBarGrid either through Laid, which makes matching chroma and
 * beat times, or directly when the chroma must differ from the plain chord. Beats are half a
 * second apart, so a four-beat bar lasts 2 s and expected times can be read off the beat number.
 * Beat numbers in the entries count from the start of the path, while times come from the song,
 * which may have silent beats in front.
 */
#include "ChordFixtures.h"

#include <gtest/gtest.h>

using namespace audiochords;
using namespace audiochords::fixtures;

namespace
{
    const BeatChromaValues silence {};

    // Builds the inputs of layBarGrid from a path so that they agree in length: first silent
    // beats, then one chroma per path beat. With the default extraBeats of 1 there is one more
    // time than there are beats, which gives the last beat an end: four beats get the times 0 to
    // 2.0.
    struct Laid
    {
        std::vector<BeatChromaValues> treble;
        std::vector<double> beatTimes;
        BarGrid grid;

        Laid (const std::vector<int>& path, int phase, int first = 0, int extraBeats = 1)
        {
            for (int i = 0; i < first; ++i)
                treble.push_back (silence);
            for (auto c : path)
                treble.push_back (chordChroma (c));
            for (int i = 0; i < (int) treble.size() + extraBeats; ++i)
                beatTimes.push_back (0.5 * i);
            grid = layBarGrid (path, phase, (int) path.size(), treble, first, beatTimes);
        }
    };

    // The extra values replace what chordChroma put at those pitch classes; they are not added to
    // it.
    BeatChromaValues withTones (int candidate, std::initializer_list<std::pair<int, float>> extra)
    {
        auto chroma = chordChroma (candidate);
        for (auto [pc, v] : extra)
            chroma[(size_t) pc] = v;
        return chroma;
    }
} // namespace

TEST (BarGrid, OneChordPerBarOrPerHalf)
{
    struct Case
    {
        const char* name;
        std::vector<int> beats;
        std::vector<std::pair<int, double>> entries;
    };
    // Read each half by majority, with ties going to the lower number. In C C C G the second half
    // ties and goes to C, so both halves agree and one whole-bar entry is expected instead of two
    // halves.
    const Case cases[] = {
        { "C C G G", { C, C, G, G }, { { C, 0.5 }, { G, 0.5 } } },
        { "C C C G", { C, C, C, G }, { { C, 1.0 } } },
        { "C G C G", { C, G, C, G }, { { C, 1.0 } } },
        { "G C C C", { G, C, C, C }, { { C, 1.0 } } },
        { "Am F C C", { Am, F, C, C }, { { F, 0.5 }, { C, 0.5 } } }, // first half ties: the lower number (F)
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Laid laid (c.beats, 0);
        ASSERT_EQ (laid.grid.entries.size(), c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i)
        {
            EXPECT_EQ (laid.grid.entries[i].candidate, c.entries[i].first);
            EXPECT_EQ (laid.grid.entries[i].bars, c.entries[i].second);
        }
        EXPECT_EQ (laid.grid.gridBars, 1);
        // There are two half bars per bar even when the bar has a single entry.
        EXPECT_EQ (laid.grid.halfBars.size(), 2u);
    }
}

TEST (BarGrid, MajorityOfARange)
{
    const std::vector<int> path { G, C, C, G, Am };
    EXPECT_EQ (majorityChord (path, 5, 0, 4).candidate, C); // two each: the lower number
    EXPECT_EQ (majorityChord (path, 5, 0, 4).count, 2);
    // The range is cut at the beat count 5, which leaves G and Am with one beat each.
    EXPECT_EQ (majorityChord (path, 5, 3, 9).count, 1);
    EXPECT_EQ (majorityChord (path, 5, 5, 7).candidate, Am); // empty: the last beat, count 0
    EXPECT_EQ (majorityChord (path, 5, 5, 7).count, 0);
    // The fallback of an empty range respects the beat count: with 3 beats it is beat 2, C,
    // although the vector itself ends in Am.
    EXPECT_EQ (majorityChord (path, 3, 2, 2).candidate, C);
}

TEST (BarGrid, PhaseAndBarsLaidPastIt)
{
    {
        SCOPED_TRACE ("n = 3, phase 2: reset to 0, one bar");
        const Laid laid ({ C, G, C }, 2);
        EXPECT_EQ (laid.grid.phase, 0);
        ASSERT_EQ (laid.grid.gridBars, 1);
        EXPECT_EQ (laid.grid.entries[0].fromBeat, 0);
        // The end is the nominal one, four beats on, even though the path has only three.
        EXPECT_EQ (laid.grid.entries[0].toBeat, 4);
        EXPECT_EQ (laid.grid.entries[0].candidate, C);
    }
    {
        SCOPED_TRACE ("n = 5, phase 3: one bar whose empty half takes beat 4");
        const Laid laid ({ C, C, C, G, Am }, 3);
        ASSERT_EQ (laid.grid.entries.size(), 2u);
        EXPECT_EQ (laid.grid.entries[0].fromBeat, 3);
        // The first half holds G and Am, one beat each, and the tie goes to G.
        EXPECT_EQ (laid.grid.entries[0].candidate, G);
        EXPECT_EQ (laid.grid.entries[1].fromBeat, 5);
        EXPECT_EQ (laid.grid.entries[1].toBeat, 7);
        EXPECT_EQ (laid.grid.entries[1].candidate, Am);
    }
    {
        SCOPED_TRACE ("n = 4, phase 3: nothing fits");
        const Laid laid ({ C, C, C, G }, 3);
        EXPECT_TRUE (laid.grid.entries.empty());
        EXPECT_TRUE (laid.grid.segments.empty());
        EXPECT_TRUE (laid.grid.halfBars.empty());
        EXPECT_EQ (laid.grid.gridBars, 0);
    }
    {
        SCOPED_TRACE ("a single beat still gets a bar; one beat left after a bar does not");
        EXPECT_EQ (Laid ({ F }, 0).grid.gridBars, 1);
        // From phase 0, a second bar would end at beat 8. That is three beats past a path of 5 and
        // is refused, but two past a path of 6 and is accepted.
        EXPECT_EQ (Laid ({ C, C, C, C, G }, 0).grid.gridBars, 1);
        EXPECT_EQ (Laid ({ C, C, C, C, G, G }, 0).grid.gridBars, 2);
        EXPECT_EQ (Laid ({}, 0).grid.gridBars, 0);
    }
}

TEST (BarGrid, DownbeatsRunToTheLastBeatOfTheSong)
{
    // Two silent beats before the active range, six beats after it beyond the beat count of the path.
    const Laid laid ({ C, C, C, C, G, G, G, G }, 1, 2, 6);
    EXPECT_DOUBLE_EQ (laid.grid.startTime, 1.5); // song beat 3
    EXPECT_EQ (laid.grid.downbeats, (std::vector<double> { 1.5, 3.5, 5.5, 7.5 }));
}

TEST (BarGrid, BarsStopAt512Entries)
{
    std::vector<int> path;
    // Even bars hold one chord and odd bars split. After 341 bars there are 171 + 2 * 170 = 511
    // entries, still below 512, so one more bar is laid and its two halves overshoot the limit by
    // one.
    for (int bar = 0; bar < 600; ++bar)
        path.insert (path.end(), { C, C, bar % 2 ? G : C, bar % 2 ? G : C });

    const Laid laid (path, 0);
    EXPECT_EQ (laid.grid.gridBars, 342); // 171 whole, 171 split: the 342nd bar brings 513 entries
    EXPECT_EQ (laid.grid.entries.size(), 513u);
}

TEST (BarGrid, SeventhsFromTheSummedChroma)
{
    struct Case
    {
        const char* name;
        int candidate;
        BeatChromaValues chroma;
        int quality;
    };
    // Pitch class 10 is B flat and 11 is B. The pairs bracket the limits: a major seventh passes
    // at 0.95 but not at 0.9, a flat seventh at 0.7 but not at 0.6, and B flat must also be
    // stronger than B.
    const Case cases[] = {
        { "C7", C, withTones (C, { { 10, 0.7f }, { 11, 0.2f } }), 7 },
        { "Bb not above B", C, withTones (C, { { 10, 0.7f }, { 11, 0.7f } }), 0 },
        { "Cmaj7", C, withTones (C, { { 11, 0.95f } }), 6 },
        { "B at 0.9 of the mean", C, withTones (C, { { 11, 0.9f } }), 0 },
        { "Bb at 0.6 of the mean", C, withTones (C, { { 10, 0.6f } }), 0 },
        { "Am7", Am, withTones (Am, { { 7, 0.7f } }), 8 },
        { "Bm7b5", Bdim, withTones (Bdim, { { 9, 0.7f } }), 9 },
        { "sus4 stays", cand (0, tSus4), withTones (cand (0, tSus4), { { 10, 1.0f } }), 5 },
        { "silent stays a triad", Am, silence, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Four equal beats make one whole bar, and summing them keeps the ratios between the
        // tones, so the bar's entry and its first half must agree.
        const std::vector<int> path (4, c.candidate);
        const std::vector<BeatChromaValues> treble (4, c.chroma);
        const auto grid = layBarGrid (path, 0, 4, treble, 0, { 0.0, 0.5, 1.0, 1.5, 2.0 });
        ASSERT_EQ (grid.entries.size(), 1u);
        EXPECT_EQ (grid.entries[0].quality, c.quality);
        EXPECT_EQ (grid.halfBars[0].quality, c.quality);
    }
}

TEST (BarGrid, EqualNeighboursMergeIntoOneSegment)
{
    {
        SCOPED_TRACE ("C C");
        const Laid laid ({ C, C, C, C, C, C, C, C }, 0);
        ASSERT_EQ (laid.grid.segments.size(), 1u);
        EXPECT_DOUBLE_EQ (laid.grid.segments[0].start, 0.0);
        EXPECT_DOUBLE_EQ (laid.grid.segments[0].end, 4.0);
        EXPECT_EQ (laid.grid.segments[0].root, 0);
    }
    {
        SCOPED_TRACE ("C/G G");
        const Laid laid ({ C, C, G, G, G, G, G, G }, 0);
        ASSERT_EQ (laid.grid.segments.size(), 2u);
        EXPECT_DOUBLE_EQ (laid.grid.segments[0].end, 1.0);
        EXPECT_DOUBLE_EQ (laid.grid.segments[1].start, 1.0);
        // The second half of bar one joins bar two: G runs from beat 2 to beat 8 across the bar
        // line.
        EXPECT_DOUBLE_EQ (laid.grid.segments[1].end, 4.0);
        EXPECT_EQ (laid.grid.segments[1].root, 7);
        EXPECT_EQ (laid.grid.halfBars.size(), 4u);
    }
    {
        SCOPED_TRACE ("C Cmaj7");
        std::vector<int> path (8, C);
        std::vector<BeatChromaValues> treble (4, chordChroma (C));
        // Only the added B differs in bar two. The root is the same, so this shows that a change
        // of quality alone prevents the merge.
        treble.insert (treble.end(), 4, withTones (C, { { 11, 1.0f } }));
        const auto grid = layBarGrid (path, 0, 8, treble, 0, { 0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0 });
        ASSERT_EQ (grid.segments.size(), 2u);
        EXPECT_EQ (grid.segments[0].quality, 0);
        EXPECT_EQ (grid.segments[1].quality, 6);
    }
    {
        SCOPED_TRACE ("the last bar's end is clamped to the last beat; a collapsed one adds nothing");
        const Laid laid ({ C, C, C, C, G, G }, 0, 0, 0); // beat times 0 .. 2.5: bar two ends at the last beat
        ASSERT_EQ (laid.grid.segments.size(), 2u);
        EXPECT_DOUBLE_EQ (laid.grid.segments[1].start, 2.0);
        EXPECT_DOUBLE_EQ (laid.grid.segments[1].end, 2.5);
    }
}
