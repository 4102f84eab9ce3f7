/*
 * Checks the drum recipes and the helpers around them against known numbers. drums::synthesise
 * takes machine, piece, layer and round robin and returns mono samples at 44100 Hz; the tests
 * compare its lengths, levels and waveforms with formulas worked out here. The pitch shift and the
 * one-pole filters are fed ramps and steps, whose results can be worked out by hand.
 */
#include <sound/sound.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr int machines[] = { 808, 909 };

    // The window must lie inside the sound and `count` must not be 0.
    float rms (const std::vector<float>& sound, size_t from, size_t count)
    {
        double sum = 0;
        for (size_t i = from; i < from + count; ++i)
            sum += static_cast<double> (sound[i]) * sound[i];
        return static_cast<float> (std::sqrt (sum / static_cast<double> (count)));
    }

    juce::AudioBuffer<float> bufferOf (std::vector<float> values)
    {
        juce::AudioBuffer<float> buffer (1, static_cast<int> (values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            buffer.setSample (0, static_cast<int> (i), values[i]);
        return buffer;
    }
}

TEST (DrumSynthesis, NoiseFollowsTheLinearCongruentialSequence)
{
    std::uint32_t seed = 1234;
    // The seed steps from 1234 to 3067928073, whose bits 8 to 23 are 56542, and 56542 / 32768 - 1
    // is the value expected here. Such fractions are exact in a float, so exact comparison works.
    EXPECT_EQ (drums::nextNoise (seed), 0.72552490234375f);
    EXPECT_EQ (seed, 3067928073u);
    EXPECT_EQ (drums::nextNoise (seed), 0.99066162109375f);
    EXPECT_EQ (drums::nextNoise (seed), 0.765380859375f);

    float lowest = 1, highest = -1;
    for (int i = 0; i < 100000; ++i)
    {
        const auto value = drums::nextNoise (seed);
        lowest = std::min (lowest, value);
        highest = std::max (highest, value);
    }
    EXPECT_GE (lowest, -1.0f);
    EXPECT_LT (highest, 1.0f);
}

TEST (DrumSynthesis, EveryRecipeHasItsLengthAndIsDeterministic)
{
    const struct
    {
        // Lengths are in samples: the 808 kick's 39690 are 0.9 s and the 909 kick's 22050 are 0.5
        // s. The kick is the one piece whose length depends on the machine.
        int piece, length808, length909;
    } cases[] = {
        { 0, 39690, 22050 }, { 1, 15434, 15434 }, { 2, 3528, 3528 },   { 3, 19845, 19845 }, { 4, 5292, 5292 },
        { 5, 5292, 5292 },   { 6, 39690, 39690 }, { 7, 26460, 26460 }, { 8, 26460, 26460 }, { 9, 97020, 97020 },
        { 10, 70560, 70560 }, { 11, 52920, 52920 }, { 12, 13230, 13230 }, { 13, 15434, 15434 }, { 14, 6615, 6615 },
        { 15, 15434, 15434 }, { 16, 5292, 5292 },
    };

    for (const auto& c : cases)
    {
        for (const auto machine : machines)
        {
            SCOPED_TRACE (testing::Message() << "piece " << c.piece << " machine " << machine);
            const auto sound = drums::synthesise (machine, c.piece, 1, 1);
            EXPECT_EQ (sound.size(), static_cast<size_t> (machine == 909 ? c.length909 : c.length808));
            // A second call must give the same samples, so no noise state may carry over from one
            // call to the next.
            EXPECT_EQ (sound, drums::synthesise (machine, c.piece, 1, 1));

            float peak = 0;
            for (const auto value : sound)
            {
                ASSERT_TRUE (std::isfinite (value));
                peak = std::max (peak, std::abs (value));
            }
            EXPECT_GT (peak, 0.01f);
            // The recipes may go past full scale, so the bound is 2 and not 1.
            EXPECT_LT (peak, 2.0f);
        }
    }

    // Any machine other than 909 is the 808 flavour; out-of-range pieces are clamped, never empty.
    EXPECT_EQ (drums::synthesise (0, 0, 0, 0), drums::synthesise (808, 0, 0, 0));
    // Piece 40 is clamped to the last one, 16, whose length is 5292.
    EXPECT_EQ (drums::synthesise (808, 40, 0, 0).size(), 5292u);
}

TEST (DrumSynthesis, OnlyKickSnareAndOpenHatDifferBetweenMachines)
{
    for (int piece = 0; piece < drums::pieceCount; ++piece)
    {
        SCOPED_TRACE (piece);
        const bool differs = piece == 0 || piece == 1 || piece == 6;
        EXPECT_EQ (drums::synthesise (808, piece, 2, 0) != drums::synthesise (909, piece, 2, 0), differs);
    }
}

TEST (DrumSynthesis, RoundRobinsAndLayersFollowTheirFormulas)
{
    // Claves: 0.7 amp sin (2 pi 2500 Z t) exp (-t / 0.025), with amp 0.42 + 0.29 layer and Z 1.012 for the
    // second round robin.
    for (int layer = 0; layer < 3; ++layer)
    {
        for (int roundRobin = 0; roundRobin < 2; ++roundRobin)
        {
            SCOPED_TRACE (testing::Message() << "layer " << layer << " round robin " << roundRobin);
            const auto sound = drums::synthesise (909, 16, layer, roundRobin);
            // The layers give amplitudes of 0.42, 0.71 and 1.
            const auto amp = 0.42f + 0.29f * static_cast<float> (layer);
            const auto z = roundRobin == 0 ? 1.0f : 1.012f;

            // The points reach from the first steps of the sine to 45 ms, where the envelope has
            // fallen to about 0.16, so a wrong pitch or decay shows.
            for (const int n : { 1, 7, 100, 2000 })
            {
                const auto t = static_cast<float> (n) / 44100.0f;
                EXPECT_NEAR (sound[static_cast<size_t> (n)],
                             0.7f * amp * std::sin (juce::MathConstants<float>::twoPi * 2500.0f * z * t) * std::exp (-t / 0.025f),
                             1.0e-5f);
            }
        }
    }

    // Noise recipes differ by seed between round robins as well as by tuning.
    EXPECT_NE (drums::synthesise (909, 3, 0, 0), drums::synthesise (909, 3, 0, 1));
    EXPECT_NE (drums::synthesise (909, 3, 0, 0), drums::synthesise (909, 3, 1, 0));
}

TEST (DrumSynthesis, ClosedHatDecaysLongerWithTheLayer)
{
    // The metallic envelope is exp (-t / D) with D 0.03, 0.04 and 0.05 s: compare the level 0.1 s apart.
    float previous = 0;
    for (int layer = 0; layer < 3; ++layer)
    {
        SCOPED_TRACE (layer);
        const auto sound = drums::synthesise (909, 4, layer, 0);
        // The two windows are 441 samples long and start 4410 apart, which is 0.1 s. The later one
        // ends at 4410 + 441 + 441 = 5292, the hat's full length, so neither can be moved later or
        // made longer.
        const auto ratio = rms (sound, 4410 + 441, 441) / rms (sound, 441, 441);
        // Gives about 0.036, 0.082 and 0.135 for the three layers. The tolerance is wide because
        // the level of so short a window also depends on the waveform.
        const auto expected = std::exp (-0.1f / (0.03f + 0.01f * static_cast<float> (layer)));
        EXPECT_NEAR (ratio, expected, expected * 0.35f);
        EXPECT_GT (ratio, previous);
        previous = ratio;
    }
}

TEST (DrumSynthesis, ShakerStartsFromSilence)
{
    EXPECT_EQ (drums::synthesise (909, 14, 2, 0)[0], 0.0f);
    const auto shaker = drums::synthesise (909, 14, 2, 0);
    EXPECT_LT (rms (shaker, 0, 66), rms (shaker, 600, 66));

    // Sample 1 is tested because the claves' sine is 0 at sample 0 whatever the envelope does.
    EXPECT_NE (drums::synthesise (909, 0, 2, 0)[1], 0.0f);
    EXPECT_NE (drums::synthesise (909, 16, 2, 0)[1], 0.0f);
}

TEST (DrumSynthesis, PitchShiftResamplesByOctaves)
{
    // A ramp whose values equal their indices, so an output sample tells the position it was read
    // from.
    const std::vector<float> source { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f };

    auto unchanged = bufferOf (source);
    drums::pitchShift (unchanged, 0);
    ASSERT_EQ (unchanged.getNumSamples(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (unchanged.getSample (0, i), source[static_cast<size_t> (i)]);

    auto up = bufferOf (source);
    // An octave up reads every second sample: 8 / 2 = 4 samples, from positions 0, 2, 4 and 6.
    drums::pitchShift (up, 12);
    ASSERT_EQ (up.getNumSamples(), 4);
    for (int j = 0; j < 4; ++j)
        EXPECT_FLOAT_EQ (up.getSample (0, j), static_cast<float> (2 * j));

    auto down = bufferOf (source);
    // An octave down steps by half a sample and interpolates between neighbours. Output 15 would
    // read position 7.5, past the last sample.
    drums::pitchShift (down, -12);
    ASSERT_EQ (down.getNumSamples(), 16);
    for (int j = 0; j < 14; ++j)
        EXPECT_FLOAT_EQ (down.getSample (0, j), static_cast<float> (j) / 2.0f);
    EXPECT_FLOAT_EQ (down.getSample (0, 14), 7.0f); // the last input sample repeated
    EXPECT_FLOAT_EQ (down.getSample (0, 15), 7.0f);

    auto single = bufferOf ({ 0.5f });
    // Two octaves up would leave a quarter of a sample; the result keeps at least one.
    drums::pitchShift (single, 24);
    ASSERT_EQ (single.getNumSamples(), 1);
    EXPECT_EQ (single.getSample (0, 0), 0.5f);

    auto stereo = juce::AudioBuffer<float> (2, 4410);
    stereo.clear();
    drums::pitchShift (stereo, 7);
    EXPECT_EQ (stereo.getNumChannels(), 2);
    // The length is truncated: 4410 / 1.4983 is about 2943.3 and gives 2943.
    EXPECT_EQ (stereo.getNumSamples(), static_cast<int> (4410 / std::pow (2.0, 7.0 / 12.0)));
}

TEST (DrumSynthesis, OnePoleFiltersStartFromZero)
{
    const auto r = static_cast<float> (std::exp (-juce::MathConstants<double>::twoPi * 1000.0 / 44100.0));

    std::vector<float> step (2000, 1.0f);
    drums::highPass (step.data(), 2000, 1000.0);
    // With no history the first output is r * (0 + 1 - 0) = r, about 0.867, and the second is r *
    // (r + 1 - 1) = r * r.
    EXPECT_FLOAT_EQ (step[0], r);
    EXPECT_FLOAT_EQ (step[1], r * r);
    EXPECT_NEAR (step[1999], 0.0f, 1.0e-6f);

    std::vector<float> level (2000, 1.0f);
    drums::lowPass (level.data(), 2000, 1000.0);
    // The low-pass moves by 1 - r of the way to its input, so from zero the first output is about
    // 0.133.
    EXPECT_FLOAT_EQ (level[0], 1.0f - r);
    EXPECT_NEAR (level[1999], 1.0f, 1.0e-6f);
}
