#include "SignalSupport.h"

using namespace audiochordstest;

namespace
{
    audiochords::BeatSources fixedGrid (double tempo)
    {
        audiochords::BeatSources sources;
        sources.hintTempo = tempo;
        sources.gridFromStart = true;
        sources.lag = 0.5 * rate / 128.0;
        sources.resultTempo = tempo;
        return sources;
    }

    std::vector<double> grid (double from, double step, int count)
    {
        std::vector<double> times;
        for (double t = from; (int) times.size() < count; t += step)
            times.push_back (t);
        return times;
    }
}

TEST (BeatTracking, FixedGridKeepsItsBeatsOrFallsBackToARegularGrid)
{
    struct Row
    {
        double duration;
        std::vector<double> beats;
    };

    const Row rows[] = {
        { 10.0, grid (0.0, 0.5, 20) },                                    // 20 beats, no end time
        { 3.0, { 0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0 } },                   // 6 beats: regular grid, end appended
        { 0.4, { 0.0, 0.4 } },                                            // only 0 fits: the whole signal
        { 4.5, grid (0.0, 0.5, 9) },                                      // 9 beats stay, without an end time
        { 4.0, { 0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0 } },         // 8 beats: regular grid up to 3.5
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.duration);
        const auto beats = audiochords::trackBeats ({}, rate, row.duration, fixedGrid (120.0));
        EXPECT_EQ (beats, row.beats);
    }
}

TEST (BeatTracking, ExactTenSecondsOnTheFixedGridGiveTwentyBeats)
{
    const auto result = audiochords::trackBeats ({}, rate, 110250.0 / rate, fixedGrid (120.0));
    ASSERT_EQ (result.size(), 20u);
    EXPECT_EQ (result.back(), 9.5);

    // The grid follows the hint even when a name gives another tempo.
    auto sources = fixedGrid (120.0);
    sources.nameTempo = 90.0;
    EXPECT_EQ (audiochords::trackBeats ({}, rate, 10.0, sources).size(), 20u);
}

TEST (BeatTracking, PeriodComesFromNameThenHintThenEstimate)
{
    audiochords::BeatSources sources;
    sources.hintTempo = 100.0;
    sources.lag = 30.0;

    auto period = audiochords::beatPeriod (sources, rate);
    EXPECT_NEAR (period.period, 51.68, 0.005);
    EXPECT_EQ (period.longest, 103);
    EXPECT_EQ (period.shortest, 26);

    sources.nameTempo = 120.0;
    EXPECT_DOUBLE_EQ (audiochords::beatPeriod (sources, rate).period, 0.5 * rate / 128.0);

    sources.nameTempo = 0.0;
    sources.hintTempo = 0.0;
    EXPECT_EQ (audiochords::beatPeriod (sources, rate).period, 30.0);

    sources.lag = 1.0; // too short to track: the half-second default
    EXPECT_DOUBLE_EQ (audiochords::beatPeriod (sources, rate).period, 0.5 * rate / 128.0);
}

TEST (BeatTracking, TrackerFollowsOnsetsAndExtendsBackToTheStart)
{
    struct Row
    {
        int first;
        std::vector<double> expectedStart;
    };

    // With the first tracked beat at frame 36 and a period of 40, one more beat fits at -4 (within 0.12 P of
    // frame 0); from frame 3 the earlier beat would lie at -37, too far.
    const Row rows[] = { { 36, { -4.0, 36.0, 76.0 } }, { 3, { 3.0, 43.0, 83.0 } } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.first);

        std::vector<float> onset (400, 0.0f);
        for (int t = row.first; t < 400; t += 40)
            onset[(size_t) t] = 1.0f;

        const auto frames = audiochords::trackedBeatFrames (onset, 40.0);
        ASSERT_GE (frames.size(), 3u);
        EXPECT_EQ (std::vector<double> (frames.begin(), frames.begin() + 3), row.expectedStart);
        EXPECT_EQ (frames.back(), (double) (row.first + 40 * ((399 - row.first) / 40)));

        for (size_t i = 1; i < frames.size(); ++i)
            EXPECT_EQ (frames[i] - frames[i - 1], 40.0);
    }

    // The beat at -4 becomes time 0, not a negative time.
    std::vector<float> onset (400, 0.0f);
    for (int t = 36; t < 400; t += 40)
        onset[(size_t) t] = 1.0f;

    audiochords::BeatSources sources;
    sources.lag = 40.0;
    const auto times = audiochords::trackBeats (onset, rate, 400 * 128.0 / rate, sources);
    ASSERT_GE (times.size(), 9u);
    EXPECT_EQ (times[0], 0.0);
    EXPECT_DOUBLE_EQ (times[1], (128.0 * 36 + 256.0) / rate);
}

TEST (BeatTracking, TrackerCannotRunOnTooFewFrames)
{
    EXPECT_TRUE (audiochords::trackedBeatFrames ({ 1.0f, 0.0f, 1.0f }, 40.0).empty());
    EXPECT_TRUE (audiochords::trackedBeatFrames (std::vector<float> (100, 1.0f), 1.5).empty());

    audiochords::BeatSources sources;
    sources.lag = 43.06640625;
    sources.resultTempo = 120.0;
    const auto beats = audiochords::trackBeats ({ 1.0f, 0.0f, 1.0f }, rate, 1.2, sources);
    EXPECT_EQ (beats, (std::vector<double> { 0.0, 0.5, 1.2 }));
}

TEST (BeatTracking, TempoHintsThatAreNotPositiveNumbersCountAsNone)
{
    // A MIDI tempo of zero microseconds per beat reads as an infinite tempo; stepping a grid by 60 / infinity
    // would never end.
    for (const double hint : { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                               0.0, -120.0 })
    {
        SCOPED_TRACE (hint);
        auto sources = fixedGrid (hint);
        sources.resultTempo = 120.0;
        EXPECT_EQ (audiochords::trackBeats ({}, rate, 10.0, sources).size(), 21u); // regular grid and the end

        audiochords::Hints hints;
        hints.tempo = hint;
        hints.tempoKnown = hints.gridFromStart = true;
        const auto result = audiochords::analyseSamples (std::vector<float> (3 * 11025, 0.0f), rate, hints);
        EXPECT_EQ (result.tempo, 120.0);
        EXPECT_EQ (result.error, "silent");
    }
}

TEST (BeatTracking, APeriodLongerThanTheSignalFindsOneBeatAndFallsBack)
{
    std::vector<float> onset (200, 0.0f);
    onset[50] = 1.0f;

    const auto frames = audiochords::trackedBeatFrames (onset, 1.0e12);
    EXPECT_EQ (frames, (std::vector<double> { 50.0 }));

    audiochords::BeatSources sources;
    sources.hintTempo = 1.0e-9;
    sources.resultTempo = 1.0e-9;
    EXPECT_EQ (audiochords::trackBeats (onset, rate, 2.0, sources), (std::vector<double> { 0.0, 2.0 }));
}

TEST (BeatTracking, TrackedClicksLandOnTheClicks)
{
    auto samples = clickTrack (128.0, 12.0);
    const auto front = audiochords::runFrontEnd (samples, rate);

    audiochords::BeatSources sources;
    sources.hintTempo = 128.0;
    sources.resultTempo = 128.0;
    const auto beats = audiochords::trackBeats (front.onset, rate, 12.0, sources);

    ASSERT_GE (beats.size(), 20u);

    // Every beat lies within two onset frames of a click (clicks start at 0.25 s, every 60/128 s).
    for (const auto beat : beats)
    {
        if (beat == 0.0)
            continue;
        const double phase = std::fmod (beat - 0.25 + 100.0 * 60.0 / 128.0, 60.0 / 128.0);
        const double distance = std::min (phase, 60.0 / 128.0 - phase);
        EXPECT_LT (distance, 3.0 * 128.0 / rate) << "beat at " << beat;
    }
}

TEST (BeatTracking, BeatChromaSumsFramesPerIntervalAndFindsTheActiveRange)
{
    audiochords::ChromaFrames frames;
    const float energies[] = { 0.0f, 1.0f, 0.15f, 10.0f, 0.149f, 0.0f, 2.0f, 0.1f };

    for (int j = 0; j < 8; ++j)
    {
        audiochords::Chroma treble {}, bass {};
        treble[(size_t) j % 12] = energies[j];
        bass[0] = 0.5f;
        frames.treble.push_back (treble);
        frames.bass.push_back (bass);
        frames.times.push_back (0.25 + 0.5 * j);
    }

    // One frame per beat interval, except interval 3, which holds frames 3 and 4, and the frames after the last
    // beat, which belong to no interval.
    const std::vector<double> beats { 0.0, 0.5, 1.0, 1.5, 2.5, 3.0, 3.5 };
    const auto chroma = audiochords::beatChroma (beats, frames);

    ASSERT_EQ (chroma.size(), 6);
    EXPECT_FALSE (chroma.silent);
    EXPECT_EQ (chroma.energy, (std::vector<float> { 0.0f, 1.0f, 0.15f, 10.0f + 0.149f, 0.0f, 2.0f }));
    EXPECT_EQ (chroma.bass[3][0], 1.0f);
    EXPECT_EQ (chroma.bass[4][0], 0.5f);
    EXPECT_EQ (chroma.treble[3][3], 10.0f);
    EXPECT_EQ (chroma.treble[3][4], 0.149f);

    // The threshold is 15 % of 10.149: 1.52. Intervals 1 (1.0) and 2 (0.15) are quiet, 5 (2.0) is active.
    EXPECT_EQ (chroma.first, 3);
    EXPECT_EQ (chroma.last, 5);
    EXPECT_EQ (chroma.activeCount(), 3);
}

TEST (BeatTracking, EnergyOfExactlyFifteenPercentIsActive)
{
    audiochords::ChromaFrames frames;
    for (const float energy : { 0.15f, 1.0f, 0.15f })
    {
        audiochords::Chroma treble {};
        treble[0] = energy;
        frames.treble.push_back (treble);
        frames.bass.push_back ({});
        frames.times.push_back ((double) frames.times.size() + 0.5);
    }

    // 0.15f * 1.0f is exactly the float 0.15f.
    const auto chroma = audiochords::beatChroma ({ 0.0, 1.0, 2.0, 3.0 }, frames);
    EXPECT_EQ (chroma.first, 0);
    EXPECT_EQ (chroma.last, 2);
}

TEST (BeatTracking, ChromaWithoutEnergyIsSilentEvenWithBeats)
{
    audiochords::ChromaFrames frames;
    for (int j = 0; j < 20; ++j)
    {
        frames.treble.push_back ({});
        audiochords::Chroma bass {};
        bass[2] = 1.0f; // bass alone does not count
        frames.bass.push_back (bass);
        frames.times.push_back (0.1 * j);
    }

    const auto chroma = audiochords::beatChroma (grid (0.0, 0.5, 5), frames);
    EXPECT_TRUE (chroma.silent);
    EXPECT_EQ (chroma.activeCount(), 0);
}
