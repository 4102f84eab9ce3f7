#include "SignalSupport.h"

using namespace audiochordstest;

TEST (TempoEstimation, NamesGiveATempoOnlyFrom60To200)
{
    struct Row
    {
        const char* name;
        double tempo; // 0 = none
    };

    // Bare numbers in range count too ("Take 100", "Track 101"): users' files are named that way on purpose
    // often enough that the rule stays, even though a track number can be mistaken for a tempo.
    const Row rows[] = {
        { "Song - 128BPM (final)", 128.0 },
        { "Loop_Am_90", 90.0 },
        { "45bpm 120", 120.0 },
        { "200", 200.0 },
        { "201", 0.0 },
        { "60", 60.0 },
        { "59", 0.0 },
        { "Take 100", 100.0 },
        { "Mix 2019", 0.0 },
        { "Track 07", 0.0 },
        { "120.5bpm", 120.0 },
        { "beat[95]", 95.0 },
        { "bpm", 0.0 },
        { "x__140", 140.0 },
        { "140bpmx", 0.0 },
        { "", 0.0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (audiochords::tempoFromName (audiochords::nameTokens (row.name)), row.tempo);
    }
}

TEST (TempoEstimation, TokensSplitAtEverySeparatorKeepingEmptyOnes)
{
    EXPECT_EQ (audiochords::nameTokens ("a-b.c(d)[e] f_g").joinIntoString ("|"), "a|b|c|d||e||f|g");
    EXPECT_EQ (audiochords::nameTokens ("x__y").size(), 3);
    EXPECT_TRUE (audiochords::nameTokens ({}).isEmpty());
}

TEST (TempoEstimation, NameBeatsHintWhichBeatsTheEstimate)
{
    const auto clicks = clickTrack (150.0, 12.0);
    std::vector<float> samples = clicks;
    const auto front = audiochords::runFrontEnd (samples, rate);

    const auto choose = [&] (const char* name, double hint)
    {
        audiochords::Hints hints;
        hints.name = name;
        hints.tempo = hint;
        hints.tempoKnown = hint > 0.0;
        return audiochords::chooseTempo (audiochords::nameTokens (hints.name), hints, front.onset, rate, front.chroma);
    };

    const auto hinted = choose ("clicks", 97.5);
    EXPECT_EQ (hinted.tempo, 97.5);
    EXPECT_EQ (hinted.nameTempo, 0.0);
    EXPECT_EQ (hinted.lag, 0.5 * rate / 128.0);

    const auto named = choose ("clicks 128", 97.5);
    EXPECT_EQ (named.tempo, 128.0);
    EXPECT_EQ (named.nameTempo, 128.0);

    // A hint is used unchanged, outside the name's range too; zero or below is no hint.
    EXPECT_EQ (choose ("clicks", 300.0).tempo, 300.0);
    EXPECT_NEAR (choose ("clicks", -5.0).tempo, 150.0, 3.0);
}

TEST (TempoEstimation, ClickTracksOverChordsGiveTheirTempo)
{
    // Bare identical clicks leave the octave open (every candidate sees the same chroma on every beat, and the
    // model then leans on noise); a chord change every bar settles it, as in music.
    for (const double bpm : { 90.0, 128.0, 150.0 })
    {
        SCOPED_TRACE (bpm);

        auto samples = clicksOverChords (bpm, 24.0);
        const auto front = audiochords::runFrontEnd (samples, rate);
        const auto lag = audiochords::estimateTempo (front.onset, rate, front.chroma);
        const auto tempo = 60.0 * rate / 128.0 / lag;

        EXPECT_NEAR (tempo, bpm, 0.02 * bpm);
    }
}

TEST (TempoEstimation, WithoutAnEstimateTheTempoIs120)
{
    // Too short for the lag range (about 4.1 s), and an envelope of zeros.
    for (const auto& samples : { clickTrack (90.0, 3.0), std::vector<float> (110250, 0.0f) })
    {
        auto copy = samples;
        const auto front = audiochords::runFrontEnd (copy, rate);
        const auto choice = audiochords::chooseTempo ({}, {}, front.onset, rate, front.chroma);
        EXPECT_EQ (choice.tempo, 120.0);
        EXPECT_EQ (choice.lag, 0.5 * rate / 128.0);
    }
}

TEST (TempoEstimation, PeaksSortLargestFirst)
{
    std::vector<double> values (50, 0.0);
    values[30] = 0.5;
    values[40] = 2.0;
    values[45] = 1.0;
    values[27] = 0.1;

    std::vector<int> lags { 27, 30, 40, 45 };
    audiochords::sortPeaksByValue (lags, values);
    EXPECT_EQ (lags, (std::vector<int> { 40, 45, 30, 27 }));
}
