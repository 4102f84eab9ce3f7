#include <sound/sound.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <vector>

// The room against the framework's Freeverb, which it replaces: same tunings, gains, damping and glides, so the
// same samples (to the bit on x86, where both flush tiny values the same way; a tolerance covers fused
// multiply-adds elsewhere).
namespace
{
    constexpr float tolerance = 1.0e-6f;

    // Flushing tiny values by adding and taking away 0.1 leaves the framework's tail circling at a few times
    // 1e-8 in its combs for ever; ours clears that when it rests. What it adds to the output: below -100 dB.
    constexpr float residue = 1.0e-5f;

    using Parameters = synth::RoomReverb::Parameters;

    juce::Reverb::Parameters frameworkParameters (const Parameters& p)
    {
        return { p.roomSize, p.damping, p.wetLevel, p.dryLevel, p.width, p.freezeMode };
    }

    struct Signal
    {
        std::vector<float> left, right;
    };

    enum class Kind { noise, impulse, silence };

    Signal make (Kind kind, int numSamples, int seed)
    {
        Signal s { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };
        juce::Random random (seed);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto noise = kind == Kind::noise;
            s.left[(size_t) i] = noise ? random.nextFloat() * 2.0f - 1.0f : (kind == Kind::impulse && i == 0 ? 1.0f : 0.0f);
            s.right[(size_t) i] = noise ? random.nextFloat() * 2.0f - 1.0f : (kind == Kind::impulse && i == 7 ? -0.5f : 0.0f);
        }
        return s;
    }

    /** Both reverbs side by side, fed the same blocks. */
    struct Pair
    {
        synth::RoomReverb own;
        juce::Reverb framework;

        explicit Pair (double sampleRate, const Parameters& start = {})
        {
            own.setParameters (start);
            framework.setParameters (frameworkParameters (start));
            own.setSampleRate (sampleRate);
            framework.setSampleRate (sampleRate);
        }

        void set (const Parameters& p)
        {
            own.setParameters (p);
            framework.setParameters (frameworkParameters (p));
        }

        /** Runs the signal through both in blocks; returns the largest difference, and the largest output. */
        std::pair<float, float> run (const Signal& in, int blockSize, bool mono = false)
        {
            auto a = in, b = in;
            const auto n = (int) in.left.size();
            for (int start = 0; start < n; start += blockSize)
            {
                const auto length = juce::jmin (blockSize, n - start);
                if (mono)
                {
                    own.processMono (a.left.data() + start, length);
                    framework.processMono (b.left.data() + start, length);
                }
                else
                {
                    own.processStereo (a.left.data() + start, a.right.data() + start, length);
                    framework.processStereo (b.left.data() + start, b.right.data() + start, length);
                }
            }

            float difference = 0.0f, peak = 0.0f;
            for (size_t i = 0; i < (size_t) n; ++i)
            {
                difference = juce::jmax (difference, std::abs (a.left[i] - b.left[i]));
                peak = juce::jmax (peak, std::abs (b.left[i]));
                if (! mono)
                {
                    difference = juce::jmax (difference, std::abs (a.right[i] - b.right[i]));
                    peak = juce::jmax (peak, std::abs (b.right[i]));
                }
            }
            return { difference, peak };
        }
    };

    Parameters mixAt (float amount)
    {
        return { 0.72f, 0.45f, 0.55f * amount, 1.0f - 0.35f * amount, 1.0f, 0.0f };
    }
}

TEST (RoomReverb, SoundsLikeTheFrameworkReverbOnNoiseAndAnImpulse)
{
    const struct { const char* name; double sampleRate; int blockSize; Parameters start, then; } cases[] = {
        { "the mix's room, 48 kHz", 48000.0, 512, mixAt (0.1f), mixAt (0.25f) },
        { "a full room in blocks of one", 44100.0, 1, mixAt (1.0f), mixAt (0.6f) },
        { "odd blocks, half width", 96000.0, 37, { 0.3f, 0.9f, 0.5f, 0.2f, 0.5f, 0.0f }, { 1.0f, 0.0f, 0.8f, 0.7f, 0.0f, 0.0f } },
        { "long blocks", 48000.0, 4096, mixAt (0.5f), mixAt (1.0f) },
        { "frozen", 48000.0, 256, mixAt (1.0f), { 0.72f, 0.45f, 0.55f, 0.65f, 1.0f, 1.0f } },
        { "a low rate with short lines", 8000.0, 512, mixAt (0.25f), mixAt (1.0f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (auto kind : { Kind::noise, Kind::impulse })
        {
            Pair pair (c.sampleRate, c.start);
            // The settings change between blocks, so the glides run too.
            const auto [d1, p1] = pair.run (make (kind, 20000, 1), c.blockSize);
            pair.set (c.then);
            const auto [d2, p2] = pair.run (make (kind == Kind::impulse ? Kind::silence : kind, 30000, 2), c.blockSize);
            pair.set (c.start);
            const auto [d3, p3] = pair.run (make (Kind::silence, 20000, 3), c.blockSize);

            // An impulse's tail may die out and the room rest, short of the framework's residue.
            const auto after = kind == Kind::impulse ? residue : tolerance;
            EXPECT_LE (d1, tolerance);
            EXPECT_LE (d2, after);
            EXPECT_LE (d3, after);
            if (kind == Kind::noise)
            {
                EXPECT_GT (p3, 1.0e-3f);   // the room rings after the input
            }
        }
    }
}

TEST (RoomReverb, MonoSoundsLikeTheFrameworkReverbsLeftChannel)
{
    Pair pair (48000.0, mixAt (0.25f));
    EXPECT_LE (pair.run (make (Kind::noise, 30000, 4), 512, true).first, tolerance);
    pair.set (mixAt (1.0f));
    EXPECT_LE (pair.run (make (Kind::noise, 30000, 5), 100, true).first, tolerance);
}

TEST (RoomReverb, AtLevelZeroItSendsNothingAndRestsOnceTheTailHasDied)
{
    Pair pair (48000.0, mixAt (0.5f));
    pair.run (make (Kind::noise, 48000, 6), 512);
    EXPECT_FALSE (pair.own.isIdle());

    // Unheard at level 0: the framework's room still takes the input, ours lets its tail die out; what comes out
    // is the dry gain alone in both.
    pair.set (mixAt (0.0f));
    EXPECT_EQ (pair.run (make (Kind::noise, 48000, 7), 512).first, 0.0f);
    EXPECT_EQ (pair.run (make (Kind::silence, 6 * 48000, 8), 512).first, 0.0f);
    EXPECT_TRUE (pair.own.isIdle());

    // Resting skips the room. Both start again from silence, apart from the framework's residue (see below).
    EXPECT_EQ (pair.run (make (Kind::noise, 20000, 9), 333).first, 0.0f);
    EXPECT_TRUE (pair.own.isIdle());
    EXPECT_EQ (pair.run (make (Kind::silence, 6 * 48000, 13), 512).first, 0.0f);
    pair.set (mixAt (0.5f));
    EXPECT_TRUE (pair.own.isIdle());
    const auto [difference, peak] = pair.run (make (Kind::noise, 48000, 10), 512);
    EXPECT_FALSE (pair.own.isIdle());
    EXPECT_LE (difference, residue);
    EXPECT_GT (peak, 0.1f);
}

TEST (RoomReverb, RestsWhenItsTailHasDiedAfterTheInputStopped)
{
    Pair pair (48000.0, mixAt (1.0f));
    pair.run (make (Kind::noise, 48000, 14), 512);
    EXPECT_FALSE (pair.own.isIdle());

    // The full room dies out in a few seconds, down to the framework's residue.
    const auto [ringing, peak] = pair.run (make (Kind::silence, 8 * 48000, 15), 512);
    EXPECT_LE (ringing, residue);
    EXPECT_GT (peak, 0.01f);
    EXPECT_TRUE (pair.own.isIdle());

    const auto [difference, loud] = pair.run (make (Kind::noise, 48000, 16), 512);
    EXPECT_LE (difference, residue);
    EXPECT_GT (loud, 0.1f);
}

TEST (RoomReverb, ResetSilencesTheRoom)
{
    Pair pair (48000.0, mixAt (1.0f));
    pair.run (make (Kind::noise, 10000, 11), 512);
    pair.own.reset();
    pair.framework.reset();
    const auto [difference, peak] = pair.run (make (Kind::silence, 10000, 12), 512);
    EXPECT_EQ (difference, 0.0f);
    EXPECT_EQ (peak, 0.0f);
}
