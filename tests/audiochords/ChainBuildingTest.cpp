/*
 * Checks how loops of chords become progression slots with start times, and then runs the chord
 * stages together on synthetic songs. The single-stage tests give toProgression, chordToSlot and
 * buildChains hand-made loops, so slot fields, merging, limits and rounding can be worked out on
 * paper. The later tests go through runChordStages, where decoding yields a path and phase, the
 * grid turns them into bars, the search finds loops and their key, and buildChains places the
 * result on the song's beats. The order matters because each stage reads what the previous one
 * returned.
 */
#include "ChordFixtures.h"

#include <gtest/gtest.h>

#include <random>

using namespace audiochords;
using namespace audiochords::fixtures;

namespace
{
    // The slot fields that differ between the cases. rootSemi counts semitones up from the key, so
    // it stays between 0 and 11, while quality is the chord's own code and does not depend on the
    // key.
    struct SlotFacts
    {
        int degree, type;
        bool chromatic;
        int rootSemi, quality;
        double bars;
    };

    // Also checks that the remaining fields keep their neutral values: no inversion, no separate
    // bass, no rest and no key change. The count is asserted first because the loop indexes the
    // slots by the expected length; a mismatch leaves only this helper, and the calling test goes
    // on.
    void expectSlots (const theory::Progression& chain, const std::vector<SlotFacts>& expected)
    {
        ASSERT_EQ (chain.count, (int) expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE (i);
            const auto& s = chain.slots[i];
            EXPECT_EQ (s.degree, expected[i].degree);
            EXPECT_EQ (s.type, expected[i].type);
            EXPECT_EQ (s.chromatic, expected[i].chromatic);
            EXPECT_EQ (s.rootSemi, expected[i].rootSemi);
            EXPECT_EQ (s.quality, expected[i].quality);
            EXPECT_DOUBLE_EQ (s.bars, expected[i].bars);
            EXPECT_EQ (s.inversion, 0);
            EXPECT_EQ (s.bassSemi, -1);
            EXPECT_FALSE (s.rest);
            EXPECT_EQ (s.keyTo, -1);
            EXPECT_EQ (s.keyMode, 0);
        }
    }

    // Multiplies instead of adding up, so rounding errors do not accumulate and the expected times
    // can be written as a beat number times the step.
    std::vector<double> beatsEvery (double seconds, int count)
    {
        std::vector<double> times;
        for (int i = 0; i < count; ++i)
            times.push_back (seconds * i);
        return times;
    }
} // namespace

TEST (ChainBuilding, DiatonicLoopInCMajor)
{
    const auto chain = toProgression (loopOf ({ C, G, Am, F }), 0, 0);
    expectSlots (chain, { { 0, 0, false, 0, 0, 1.0 }, { 4, 0, false, 7, 0, 1.0 }, { 5, 0, false, 9, 1, 1.0 },
                          { 3, 0, false, 5, 0, 1.0 } });
}

TEST (ChainBuilding, ChordsMatchTheScaleOrBecomeChromatic)
{
    struct Case
    {
        const char* name;
        int root, quality, key, mode;
        int degree, type;
        bool chromatic;
        int rootSemi;
    };
    // A chord gets a degree only if its tones lie in the scale. D in C has F sharp and E in A
    // minor has G sharp, so both are chromatic, with degree and type left at 0 and the chord
    // described by rootSemi and quality. The types seen here are 0 for a triad, 1 for sus2, 2 for
    // sus4 and 3 for a seventh. For Dm7 in B flat, 2 - 10 = -8 wraps to rootSemi 4.
    const Case cases[] = {
        { "G7 in C", 7, 7, 0, 0, 4, 3, false, 7 },
        { "C7 in C", 0, 7, 0, 0, 0, 0, true, 0 },
        { "Cmaj7 in C", 0, 6, 0, 0, 0, 3, false, 0 },
        { "D in C", 2, 0, 0, 0, 0, 0, true, 2 },
        { "E in A minor", 4, 0, 9, 1, 0, 0, true, 7 },
        { "Em in A minor", 4, 1, 9, 1, 4, 0, false, 7 },
        { "Gsus4 in C", 7, 5, 0, 0, 4, 2, false, 7 },
        { "Csus2 in C", 0, 4, 0, 0, 0, 1, false, 0 },
        { "Bdim in C", 11, 2, 0, 0, 6, 0, false, 11 },
        { "Bm7b5 in C", 11, 9, 0, 0, 6, 3, false, 11 },
        { "Fsus4 in C (B flat is not in the scale)", 5, 5, 0, 0, 0, 0, true, 5 },
        { "Dm7 in B flat", 2, 8, 10, 0, 2, 3, false, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto slot = chordToSlot (c.root, c.quality, 2.0, c.key, c.mode);
        EXPECT_EQ (slot.degree, c.degree);
        EXPECT_EQ (slot.type, c.type);
        EXPECT_EQ (slot.chromatic, c.chromatic);
        EXPECT_EQ (slot.rootSemi, c.rootSemi);
        EXPECT_EQ (slot.quality, c.quality);
        EXPECT_DOUBLE_EQ (slot.bars, 2.0);
    }
}

TEST (ChainBuilding, EqualNeighboursMergeUpToFourBars)
{
    // Six equal bars exceed the four-bar limit of a slot, so the remaining two start a second slot
    // with the same chord.
    expectSlots (toProgression (loopOf ({ C, C, C, C, C, C }), 0, 0),
                 { { 0, 0, false, 0, 0, 4.0 }, { 0, 0, false, 0, 0, 2.0 } });

    Loop split;
    // The half bar and the whole bar of C add up to 1.5. The last entry has the same root but
    // quality 6, so it stays a slot of its own.
    split.entries = { { G, 0.5, 0, 0, 0 }, { C, 0.5, 0, 0, 0 }, { C, 1.0, 0, 0, 0 }, { C, 1.0, 0, 0, 6 } };
    expectSlots (toProgression (split, 0, 0),
                 { { 4, 0, false, 7, 0, 0.5 }, { 0, 0, false, 0, 0, 1.5 }, { 0, 3, false, 0, 6, 1.0 } });
}

TEST (ChainBuilding, ALoopGivesAtMostThirtyTwoSlots)
{
    Loop loop;
    // C and G alternate, so nothing merges: 40 entries arrive and the last 8 are dropped.
    for (int bar = 0; bar < 20; ++bar)
    {
        loop.entries.push_back ({ C, 0.5, 0, 0, 0 });
        loop.entries.push_back ({ G, 0.5, 0, 0, 0 });
    }
    const auto chain = toProgression (loop, 0, 0);
    EXPECT_EQ (chain.count, 32);
    // Slots past the chain keep their defaults.
    const auto built = buildChains ({ loopOf ({ C, G }) }, false, 0, 0, 0, 0, beatsEvery (0.5, 16));
    EXPECT_EQ (built.progression.slots[5].degree, 0);
    EXPECT_DOUBLE_EQ (built.progression.slots[5].bars, 1.0);
    EXPECT_EQ (built.progression.slots[5].bassSemi, -1);
}

TEST (ChainBuilding, PartsSortByFirstBarAndStartOnTheirBeat)
{
    auto verse = loopOf ({ C, G, Am, F });
    verse.fromBar = 8;
    verse.offset = 1.5;
    auto chorus = loopOf ({ F, G, C, C });
    chorus.fromBar = 2;
    auto bridge = loopOf ({ Dm, G });
    bridge.fromBar = 8;

    const auto times = beatsEvery (0.5, 100);
    // The arguments after the mode are the phase, 3, and the first active beat, 2. A part starts
    // at beat first + phase + 4 * fromBar + the offset in beats.
    const auto built = buildChains ({ verse, chorus, bridge }, false, 0, 0, 3, 2, times);
    ASSERT_EQ (built.parts.size(), 3u);
    EXPECT_EQ (built.parts[0].slots[0].degree, 3); // chorus, F
    EXPECT_EQ (built.parts[1].slots[0].degree, 0); // verse before the bridge: the sort keeps their order
    EXPECT_EQ (built.parts[2].slots[0].degree, 1);
    ASSERT_EQ (built.partStarts.size(), 3u);
    EXPECT_DOUBLE_EQ (built.partStarts[0], 0.5 * (2 + 3 + 8));
    // Verse and bridge share bar 8, and the sort looks at the bar alone. The verse therefore stays
    // in front although its offset makes it start later, at 21.5 s against 18.5 s, so partStarts
    // need not ascend.
    EXPECT_DOUBLE_EQ (built.partStarts[1], 0.5 * (2 + 3 + 32 + 6)); // offset 1.5: six beats on
    EXPECT_DOUBLE_EQ (built.partStarts[2], 0.5 * (2 + 3 + 32));
    EXPECT_DOUBLE_EQ (built.startTime, built.partStarts[0]);
    EXPECT_EQ (built.progression.count, 3); // F, G, C of two bars
    // Merging the two bars of C lowers the slot count but not the length in bars.
    EXPECT_EQ (built.bars, 4);
    EXPECT_TRUE (built.ok);
}

TEST (ChainBuilding, StartClampsToTheLastBeatAndOffsetsRoundHalfToEven)
{
    auto loop = loopOf ({ C, G });
    // Bar 50 would begin at beat 200; only ten beats exist, so the start becomes the last one, 4.5
    // s.
    loop.fromBar = 50;
    EXPECT_DOUBLE_EQ (buildChains ({ loop }, false, 0, 0, 0, 0, beatsEvery (0.5, 10)).startTime, 4.5);

    loop.fromBar = 0;
    // The offsets are exact binary fractions, so these are true ties. Together the two cases rule
    // out both plain rounding up and cutting off.
    loop.offset = 0.625; // 2.5 beats: rounds to 2
    EXPECT_DOUBLE_EQ (buildChains ({ loop }, false, 0, 0, 0, 0, beatsEvery (0.5, 10)).startTime, 1.0);
    loop.offset = 0.875; // 3.5 beats: rounds to 4
    EXPECT_DOUBLE_EQ (buildChains ({ loop }, false, 0, 0, 0, 0, beatsEvery (0.5, 10)).startTime, 2.0);
}

TEST (ChainBuilding, BarsRoundHalfToEvenLikeTheSummaryAndAnEmptyChainFails)
{
    Loop halves;
    halves.entries = { { C, 0.5, 0, 0, 0 }, { G, 1.0, 0, 0, 0 }, { F, 1.0, 0, 0, 0 } };
    const auto built = buildChains ({ halves }, false, 0, 0, 0, 0, beatsEvery (0.5, 10));
    EXPECT_EQ (built.bars, 2); // 2.5
    EXPECT_EQ (built.bars, chainBars (built.progression));

    halves.entries.push_back ({ Am, 1.0, 0, 0, 1 });
    EXPECT_EQ (buildChains ({ halves }, false, 0, 0, 0, 0, beatsEvery (0.5, 10)).bars, 4); // 3.5

    // A loop without entries still passes through buildChains, which reports the failure in ok and
    // error and leaves the chain empty.
    const auto empty = buildChains ({ Loop {} }, true, 0, 0, 0, 0, beatsEvery (0.5, 10));
    EXPECT_FALSE (empty.ok);
    EXPECT_EQ (empty.error, "chords");
    EXPECT_EQ (empty.bars, 0);
    EXPECT_EQ (empty.progression.count, 0);
}

TEST (ChainBuilding, SixteenSplitBarsGiveExactlyThirtyTwoSlots)
{
    Loop loop;
    // The bars alternate between C G and Am F, so no neighbours are equal and the 32 halves reach
    // the slot limit exactly, with nothing cut off.
    for (int bar = 0; bar < 16; ++bar)
    {
        loop.entries.push_back ({ bar % 2 ? Am : C, 0.5, 0, 0, bar % 2 ? 1 : 0 });
        loop.entries.push_back ({ bar % 2 ? F : G, 0.5, 0, 0, 0 });
    }
    const auto built = buildChains ({ loop }, true, 0, 0, 1, 0, beatsEvery (0.5, 80));
    EXPECT_EQ (built.progression.count, 32);
    EXPECT_EQ (built.bars, 16);
    EXPECT_DOUBLE_EQ (built.startTime, 0.5); // fallback: beat first + phase
}

//==============================================================================
namespace
{
    struct Chained
    {
        RepeatedParts repeatedParts;
        BarGrid grid;
        ChordDecoding decoding;
        ChainParts chains;
    };

    // The chord stages in the order the analysis runs them, over a synthetic beat chroma.
    Chained runChordStages (const BeatSong& song, int first, int key, int mode, bool tempoHinted)
    {
        Chained out;
        const auto candidates = buildCandidates();
        const ScoreContext score { candidates, song.treble, song.bass, buildKeyMask (key, mode) };
        // Only the beats after the silent lead-in are decoded. The chroma and beat times keep
        // their song numbering, which is why first is passed along with n.
        const int n = (int) song.treble.size() - first;

        out.decoding = decodeChords (score, first, n, song.beatTimes, tempoHinted, tempoHinted ? 100.0 : 0.0);
        out.grid = layBarGrid (out.decoding.path, out.decoding.phase, n, song.treble, first, song.beatTimes);
        out.repeatedParts = searchRepeatedParts (out.grid, tempoHinted, false, key, mode, std::vector<double> (24));

        auto& parts = out.repeatedParts;
        // Turning a loop changes it in place, so it has to come before buildChains reads its
        // entries and offset. It uses the key and mode returned by the search, not the ones passed
        // in. Fallback loops are left as they are.
        if (! parts.fallback)
            for (auto& loop : parts.loops)
                rotateToPhraseStart (loop, parts.key, parts.mode,
                                     phraseTurnAllowed ((int) out.grid.halfBars.size(), tempoHinted, false));

        out.chains = buildChains (parts.loops, parts.fallback, parts.key, parts.mode, out.grid.phase, first,
                                  song.beatTimes);
        return out;
    }

    // Each chord is held for one four-beat bar. At a tempo of 100 a beat lasts 0.6 s, which the
    // expected start times below rely on.
    BeatSong songOf (std::initializer_list<int> loop, int times, int silentBeats)
    {
        BeatSong song;
        song.treble.assign ((size_t) silentBeats, BeatChromaValues {});
        song.bass.assign ((size_t) silentBeats, BeatChromaValues {});
        for (int t = 0; t < times; ++t)
            for (auto chord : loop)
                song.addBeats (chord, 4);
        song.finish (100.0);
        return song;
    }
} // namespace

TEST (ChainBuilding, StagesTogetherFindTheLoopOfASong)
{
    const auto song = songOf ({ C, G, Am, F }, 8, 3);
    const auto run = runChordStages (song, 3, 0, 0, false);

    EXPECT_EQ (run.decoding.phase, 0);
    EXPECT_EQ (run.decoding.chordVocabulary, 4);
    EXPECT_EQ (run.grid.gridBars, 32);
    // Neighbouring chords differ even where the loop wraps from F to C, so each of the 32 bars
    // keeps its own segment.
    EXPECT_EQ (run.grid.segments.size(), 32u);
    EXPECT_EQ (run.repeatedParts.loopBars, 4);
    EXPECT_DOUBLE_EQ (run.repeatedParts.loopCoverage, 1.0);
    EXPECT_EQ (run.repeatedParts.key, 0);
    EXPECT_EQ (run.repeatedParts.mode, 0);

    ASSERT_TRUE (run.chains.ok);
    EXPECT_EQ (run.chains.bars, 4);
    EXPECT_EQ (run.chains.parts.size(), 1u);
    expectSlots (run.chains.progression, { { 0, 0, false, 0, 0, 1.0 }, { 4, 0, false, 7, 0, 1.0 },
                                           { 5, 0, false, 9, 1, 1.0 }, { 3, 0, false, 5, 0, 1.0 } });
    // The phase is 0, so the loop starts right after the three silent beats.
    EXPECT_DOUBLE_EQ (run.chains.startTime, 3 * 0.6);
}

TEST (ChainBuilding, StagesTogetherTurnALongSongToItsPhraseStart)
{
    const auto song = songOf ({ Am, F, C, G }, 9, 0); // 36 bars, no hint: the loop turns to C
    const auto run = runChordStages (song, 0, 0, 0, false);

    ASSERT_TRUE (run.chains.ok);
    expectSlots (run.chains.progression, { { 0, 0, false, 0, 0, 1.0 }, { 4, 0, false, 7, 0, 1.0 },
                                           { 5, 0, false, 9, 1, 1.0 }, { 3, 0, false, 5, 0, 1.0 } });
    // Turning Am F C G to C G Am F skips two bars, or eight beats, and the start time has to move
    // with the chords.
    EXPECT_DOUBLE_EQ (run.chains.startTime, 8 * 0.6); // two bars in

    const auto hinted = runChordStages (song, 0, 0, 0, true); // with a tempo hint it keeps Am first
    ASSERT_TRUE (hinted.chains.ok);
    EXPECT_EQ (hinted.chains.progression.slots[0].degree, 5);
    EXPECT_DOUBLE_EQ (hinted.chains.startTime, 0.0);
}

TEST (ChainBuilding, StagesTogetherFallBackOnAHeldChord)
{
    const auto song = songOf ({ F }, 24, 0);
    // The song is 24 bars of F. The fallback chain covers 16 of them, and the four-bar limit of a
    // slot cuts those into four equal slots.
    const auto run = runChordStages (song, 0, 0, 0, false);
    ASSERT_TRUE (run.repeatedParts.fallback);
    ASSERT_TRUE (run.chains.ok);
    EXPECT_EQ (run.chains.bars, 16);
    expectSlots (run.chains.progression,
                 { { 3, 0, false, 5, 0, 4.0 }, { 3, 0, false, 5, 0, 4.0 }, { 3, 0, false, 5, 0, 4.0 },
                   { 3, 0, false, 5, 0, 4.0 } });
}

TEST (ChainBuilding, StagesTogetherKeepTheirBoundsOnRandomSongs)
{
    // The fixed seed makes repeated runs draw the same songs, so the song number in the trace is
    // enough to find a failing one again.
    std::mt19937 random (2026);
    for (int song = 0; song < 24; ++song)
    {
        SCOPED_TRACE (song);
        // A few chords drawn again and again, with lengths of 1 to 8 beats, so that some loops form and break.
        std::vector<int> pool;
        // The limit is drawn anew on each pass, so the pool ends up with 2 to 7 chords, possibly
        // with repeats. Adding or removing a draw here changes what follows in the sequence.
        for (int k = 0; k < 2 + (int) (random() % 6); ++k)
            pool.push_back ((int) (random() % numCandidates));

        BeatSong s;
        const int silent = (int) (random() % 3);
        s.treble.assign ((size_t) silent, BeatChromaValues {});
        s.bass.assign ((size_t) silent, BeatChromaValues {});
        const int beats = 1 + (int) (random() % 300);
        // The last chord can run past the target by up to seven beats, so the true length has to
        // be read from the chroma, as runChordStages does.
        while ((int) s.treble.size() < silent + beats)
            s.addBeats (pool[random() % pool.size()], 1 + (int) (random() % 8));
        s.finish (60.0 + (double) (random() % 120));

        const auto run = runChordStages (s, silent, (int) (random() % 12), (int) (random() % 2), random() % 4 == 0);

        // A bar can add two entries after the count has reached 511, hence 513 and not 512.
        EXPECT_LE (run.grid.entries.size(), 513u);
        EXPECT_GE (run.repeatedParts.loopCoverage, 0.0);
        EXPECT_LE (run.repeatedParts.loopCoverage, 1.0);
        EXPECT_LE (run.repeatedParts.loops.size(), 3u);
        // Loops and chains correspond one to one; a loop is not dropped on the way.
        EXPECT_EQ (run.chains.parts.size(), run.repeatedParts.loops.size());
        EXPECT_EQ (run.chains.partStarts.size(), run.chains.parts.size());
        EXPECT_LE (run.chains.progression.count, 32);
        EXPECT_EQ (run.chains.ok, run.chains.progression.count > 0);
        for (auto start : run.chains.partStarts)
        {
            EXPECT_GE (start, 0.0);
            EXPECT_LE (start, s.beatTimes.back());
        }

        // No bar is marked as taken, so the runs are searched over the whole grid. There is one
        // mark per bar, while halfBars holds two items per bar.
        std::vector<bool> used ((size_t) run.grid.barCount(), false);
        const PartSearchContext context { run.grid.halfBars, used };
        for (int period = 1; period <= 16; ++period)
        {
            // Holds the end of the previous run. Each run must start at or after it, so runs come
            // in order and may touch but not overlap; starting from 0 also rules out a negative
            // first bar.
            int end = 0;
            for (const auto& r : periodicRuns (context, period))
            {
                EXPECT_GE (r.start, end);
                EXPECT_GT (r.end, r.start);
                end = r.end;
            }
            EXPECT_LE (end, run.grid.barCount());
        }
    }
}
