/*
 * Checks the steps that turn samples into an onset envelope and chroma frames: counting frames,
 * finding the tuning, mapping spectrum bins to notes, and folding note salience into treble and
 * bass. Some tests run the whole runFrontEnd on generated signals, others feed one step with
 * hand-made values whose result can be worked out. runFrontEnd can lengthen the vector it is
 * given, so its callers pass one they own.
 */
#include "SignalSupport.h"

#include <numeric>

using namespace audiochordstest;

TEST (SpectralFrontEnd, ShortestSignalIsLengthenedToOneTuningAndOneChromaFrame)
{
    auto samples = std::vector<float> (3308, 0.1f);

    const auto front = audiochords::runFrontEnd (samples, rate);

    // The onset frames are counted on the 3308 samples given: the last starts at 21 * 128 = 2688,
    // as 2688 + 512 is below 3308. The lengthened signal would give 29.
    EXPECT_EQ (front.onset.size(), 22u);
    // A frame needs one sample after its end, so a single frame of 4096 takes 4097 samples. The
    // caller's own vector grows to that length.
    EXPECT_EQ (front.sampleCount, 4097);
    EXPECT_EQ (samples.size(), 4097u);
    EXPECT_EQ (audiochords::frameCount (4097, 4096, 4096), 1);
    ASSERT_EQ (front.chroma.size(), 1);
    EXPECT_DOUBLE_EQ (front.chroma.times[0], 2048.0 / rate);
    EXPECT_DOUBLE_EQ (front.frameRate, rate / 128.0);
}

TEST (SpectralFrontEnd, FramesEndBeforeTheLastSample)
{
    struct Row
    {
        int samples, size, hop, frames;
    };

    const Row rows[] = {
        { 512, 512, 128, 0 },   { 513, 512, 128, 1 },   { 640, 512, 128, 1 },  { 641, 512, 128, 2 },
        { 3308, 512, 128, 22 }, { 4096, 4096, 512, 0 }, { 4609, 4096, 512, 2 }, { 8193, 4096, 4096, 2 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.samples);
        // A frame counts while its start plus its size is less than the length: at 640 samples the
        // second frame ends at 128 + 512 = 640 and is left out, at 641 it counts.
        EXPECT_EQ (audiochords::frameCount (row.samples, row.size, row.hop), row.frames);
    }
}

TEST (SpectralFrontEnd, TuningFollowsTheRecordingAndStaysInsideHalfASemitone)
{
    EXPECT_NEAR (audiochords::tuningOffset (sine (440.0, 2.0), rate), 0.0, 0.02);
    EXPECT_NEAR (audiochords::tuningOffset (sine (440.0 * std::pow (2.0, 0.2 / 12.0), 2.0), rate), 0.2, 0.03);
    EXPECT_NEAR (audiochords::tuningOffset (sine (440.0 * std::pow (2.0, -0.3 / 12.0), 2.0), rate), -0.3, 0.03);

    // Half a semitone sharp sits on the edge: either end is right, nothing outside (-0.5, 0.5].
    for (const double frequency : { 452.9, 452.893, 452.95, 466.16 / std::pow (2.0, 0.5 / 12.0) })
    {
        SCOPED_TRACE (frequency);
        // 452.893 Hz is 440 Hz raised by half a semitone. Just above it B flat becomes the nearest
        // note and the offset jumps from near 0.5 to near -0.5, so the sign is left open.
        const auto tau = audiochords::tuningOffset (sine (frequency, 2.0), rate);
        EXPECT_GT (std::abs (tau), 0.45);
        EXPECT_GT (tau, -0.5);
        EXPECT_LE (tau, 0.5);
    }

    EXPECT_EQ (audiochords::tuningOffset (std::vector<float> (20000, 0.0f), rate), 0.0);
}

TEST (SpectralFrontEnd, NoteMapPutsEachBinOnTheNearestTunedNote)
{
    const auto inTune = audiochords::noteMap (rate, 0.0);
    const auto bin = [] (double frequency) { return (size_t) std::lround (frequency * 4096.0 / rate); };

    EXPECT_EQ (inTune[0], -1);
    EXPECT_EQ (inTune[bin (440.0)], 69);
    EXPECT_EQ (inTune[bin (261.63)], 60);
    EXPECT_EQ (inTune[bin (5000.0)], 111);
    EXPECT_EQ (inTune[2047], 113); // about 5,510 Hz, just below half the rate
    EXPECT_EQ (inTune[12], 24);    // 32.3 Hz
    EXPECT_EQ (inTune[11], -1);    // 29.6 Hz rounds to note 22, below the map

    // Bin 168 (452.2 Hz) lies 0.473 semitones above A: a recording a little flat moves it up to B flat.
    EXPECT_EQ (audiochords::noteMap (rate, 0.0)[168], 69);
    EXPECT_EQ (audiochords::noteMap (rate, -0.05)[168], 70);
    EXPECT_EQ (audiochords::noteMap (rate, 0.45)[168], 69);
    // Bin 169 (454.9 Hz) lies 0.576 semitones above A and would round to 70 in tune. Taking off
    // the tuning of 0.45 leaves 0.126, so it stays on A.
    EXPECT_EQ (audiochords::noteMap (rate, 0.45)[169], 69);
}

TEST (SpectralFrontEnd, ChromaRangesOverlapOnlyFromG2ToDSharp3)
{
    for (int note = 24; note <= 99; ++note)
    {
        SCOPED_TRACE (note);

        audiochords::NoteValues strengths {};
        strengths[(size_t) note] = 1.0f;

        // With one note sounding, salience has no partials to add to it and gives nothing to the
        // notes below, so the chroma sums are exactly 1 or 0.
        const auto salience = audiochords::harmonicSalience (strengths);
        EXPECT_FLOAT_EQ (salience[(size_t) note], 1.0f);

        audiochords::Chroma treble, bass;
        audiochords::foldChroma (salience, treble, bass);

        const auto sum = [] (const audiochords::Chroma& c) { return std::accumulate (c.begin(), c.end(), 0.0f); };
        // Notes 43 to 51 lie in both ranges. The loop over 24 to 99 passes both ends of each
        // range, so the edges are tested from either side.
        const bool inTreble = note >= 43 && note <= 84;
        const bool inBass = note >= 28 && note <= 51;

        EXPECT_EQ (sum (treble), inTreble ? 1.0f : 0.0f);
        EXPECT_EQ (sum (bass), inBass ? 1.0f : 0.0f);

        if (inTreble)
        {
            EXPECT_EQ (treble[(size_t) (note % 12)], 1.0f);
        }
    }
}

TEST (SpectralFrontEnd, SalienceNeedsTheFundamentalAndGrowsWithPartials)
{
    audiochords::NoteValues strengths {};
    strengths[57 + 12] = 1.0f; // only the octave of A3
    strengths[57 + 19] = 1.0f;

    auto salience = audiochords::harmonicSalience (strengths);
    EXPECT_EQ (salience[57], 0.0f);

    strengths[57] = 1.0f;
    salience = audiochords::harmonicSalience (strengths);
    // The second partial (12 notes up) and the third (19 up) add 0.8 and 0.8 * 0.8 to the 1 of the
    // note itself, which gives the root of 2.44.
    EXPECT_FLOAT_EQ (salience[57], std::sqrt (1.0f + 0.8f + 0.64f));

    // The sixth harmonic counts only up to note 96, where it stays inside the 128 notes.
    audiochords::NoteValues high {};
    high[96] = 1.0f;
    high[127] = 1.0f;
    high[97] = 1.0f;
    salience = audiochords::harmonicSalience (high);
    // The sixth partial lies 31 notes up: 96 + 31 = 127 is the last index, and its weight is 0.8
    // to the fifth power. From note 97 it would be 128, past the array.
    EXPECT_FLOAT_EQ (salience[96], std::sqrt (1.0f + 0.32768f));
    EXPECT_FLOAT_EQ (salience[97], 1.0f);
    EXPECT_EQ (salience[100], 0.0f);
}

TEST (SpectralFrontEnd, ASustainedNoteLightsItsPitchClass)
{
    for (const int note : { 45, 50, 60, 64, 79 })
    {
        SCOPED_TRACE (note);

        std::vector<float> samples (22050, 0.0f);
        addNote (samples, note, 0.0, 2.0, 0.3f);

        const auto front = audiochords::runFrontEnd (samples, rate);
        ASSERT_GT (front.chroma.size(), 10);

        const auto& treble = front.chroma.treble[5];
        const auto strongest = std::max_element (treble.begin(), treble.end()) - treble.begin();
        EXPECT_EQ (strongest, note % 12);

        if (note <= 51)
        {
            const auto& bass = front.chroma.bass[5];
            EXPECT_EQ (std::max_element (bass.begin(), bass.end()) - bass.begin(), note % 12);
        }
    }
}

TEST (SpectralFrontEnd, SilenceGivesZeroEverywhere)
{
    std::vector<float> samples (44100, 0.0f);
    const auto front = audiochords::runFrontEnd (samples, rate);

    // NaN equals nothing, so the comparisons with zero in this test also catch a division by a
    // zero level.
    EXPECT_EQ (front.tuning, 0.0);
    EXPECT_TRUE (std::all_of (front.onset.begin(), front.onset.end(), [] (float v) { return v == 0.0f; }));

    for (int i = 0; i < front.chroma.size(); ++i)
        for (int c = 0; c < 12; ++c)
            ASSERT_EQ (front.chroma.treble[(size_t) i][(size_t) c] + front.chroma.bass[(size_t) i][(size_t) c], 0.0f);
}

TEST (SpectralFrontEnd, OnsetEnvelopeRisesAtAttacksAfterTheMeanIsRemoved)
{
    const auto clicks = clickTrack (120.0, 6.0);
    const auto flux = audiochords::rawOnsetFlux (clicks);
    const auto onset = audiochords::removeLocalMean (flux, rate / 128.0);

    ASSERT_EQ (onset.size(), flux.size());
    EXPECT_TRUE (std::all_of (onset.begin(), onset.end(), [] (float v) { return v >= 0.0f; }));

    // Clicks every half second from 0.25 s: onset frames near 0.25 s + k * 0.5 s, minus the frame's centre.
    for (int k = 1; k < 10; ++k)
    {
        // For k = 1 the click is at 0.75 s: (8268.75 - 256) / 128 = 62.6, so frame 63. The window
        // below spans four frames on either side, one more than the tolerance, so a peak at its
        // edge fails.
        const auto expected = (int) std::lround (((0.25 + 0.5 * k) * rate - 256.0) / 128.0);
        const auto from = onset.begin() + expected - 4;
        const auto peak = std::max_element (from, from + 9) - onset.begin();
        EXPECT_NEAR ((double) peak, (double) expected, 3.0) << "click " << k;
        EXPECT_GT (onset[(size_t) peak], 1.0f);
    }

    // Between clicks, nothing rises above the local mean.
    const auto between = (size_t) ((1.5 * rate - 256.0) / 128.0);
    // 1.5 s lies midway between the clicks at 1.25 s and 1.75 s, whose bursts last 20 ms, so this
    // frame holds only zeros.
    EXPECT_EQ (flux[between], 0.0f);
    EXPECT_EQ (onset[between], 0.0f);
}
