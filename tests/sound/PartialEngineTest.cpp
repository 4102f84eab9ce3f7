#include "BlockRenders.h"

#include <sound/sound.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
    /** The partial engine as it was when it turned its partials one at a time, one sample per call: the reference
        the block renderer must match. It draws its random start phases in the same order.
    */
    class ReferencePartialEngine
    {
    public:
        void startPiano (const synth::EngineNote& note, juce::Random& random)
        {
            numPartials = 0;

            const auto sr = note.sampleRate;
            const auto f = (double) note.frequency;
            const auto decayTime = synth::keyScaledTime (4.5, note.note, 20.0, 0.6, 7.0);
            const auto v = 0.65 * (double) note.velocity + 0.35;
            const auto omega = juce::MathConstants<double>::twoPi * f / sr;

            for (int m = 1; m <= 10; ++m)
            {
                const auto stretch = 1.0 + 0.00035 * m * m;
                if (f * m * stretch > 0.45 * sr)
                    break;

                const auto phase = 6.28f * random.nextFloat();
                addPartial (phase,
                            omega * m * stretch,
                            std::pow (v, m - 1) * std::pow ((double) m, -1.25),
                            synth::DecayingLevel::decayMultiplier (decayTime / (1.0 + 0.55 * (m - 1)), sr));
            }
        }

        void startOrgan (const synth::EngineNote& note)
        {
            static constexpr int harmonics[] = { 1, 2, 3, 4, 8 };
            static constexpr double amplitudes[] = { 0.8, 0.6, 0.3, 0.25, 0.12 };

            numPartials = 0;
            const auto omega = juce::MathConstants<double>::twoPi * (double) note.frequency / note.sampleRate;

            for (size_t i = 0; i < std::size (harmonics); ++i)
            {
                if (harmonics[i] * (double) note.frequency > 0.45 * note.sampleRate)
                    break;

                addPartial (0.0f, omega * harmonics[i], amplitudes[i], 1.0);
            }
        }

        float next()
        {
            double out = 0.0;

            for (int i = 0; i < numPartials; ++i)
            {
                auto& p = partials[(size_t) i];
                const auto im = p.re * p.stepSin + p.im * p.stepCos;
                const auto re = p.re * p.stepCos - p.im * p.stepSin;
                const auto correction = 1.5f - 0.5f * (re * re + im * im);
                p.re = re * correction;
                p.im = im * correction;

                out += p.amplitude * (double) p.im;

                p.amplitude *= p.decay;
                if (p.amplitude < synth::silentLevel)
                    p.amplitude = 0.0;
            }

            return (float) out;
        }

    private:
        struct Partial
        {
            float re = 1.0f, im = 0.0f;
            float stepCos = 1.0f, stepSin = 0.0f;
            double amplitude = 0.0, decay = 1.0;
        };

        void addPartial (float startAngle, double stepAngle, double amplitude, double decay)
        {
            auto& p = partials[(size_t) numPartials++];
            p.re = std::cos (startAngle);
            p.im = std::sin (startAngle);
            p.stepCos = (float) std::cos (stepAngle);
            p.stepSin = (float) std::sin (stepAngle);
            p.amplitude = amplitude;
            p.decay = decay;
        }

        std::array<Partial, 10> partials;
        int numPartials = 0;
    };

    struct Variant
    {
        bool piano = true;
        int note = 60;
        float velocity = 0.8f;
        double sampleRate = 48000.0;
    };

    synth::EngineNote engineNote (const Variant& v)
    {
        const auto frequency = (float) (440.0 * std::exp2 ((v.note - 69) / 12.0));
        return { v.note, v.velocity, frequency, v.sampleRate, -1 };
    }

    std::vector<float> renderReference (const Variant& v, int length)
    {
        juce::Random random (42);
        ReferencePartialEngine engine;
        if (v.piano)
            engine.startPiano (engineNote (v), random);
        else
            engine.startOrgan (engineNote (v));

        std::vector<float> out ((size_t) length);
        for (auto& x : out)
            x = engine.next();
        return out;
    }

    void start (synth::PartialEngine& engine, const Variant& v)
    {
        juce::Random random (42);
        if (v.piano)
            engine.startPiano (engineNote (v), random);
        else
            engine.startOrgan (engineNote (v));
    }

    std::vector<float> renderInBlocks (synth::PartialEngine& engine, int length, int blockSize)
    {
        return blockrenders::inBlocks (length, blockSize, [&engine] (float* out, int count, int) { engine.render (out, count); });
    }

    std::vector<float> renderInBlocks (const Variant& v, int length, int blockSize)
    {
        synth::PartialEngine engine;
        start (engine, v);
        return renderInBlocks (engine, length, blockSize);
    }

    using blockrenders::peakOf;
    using blockrenders::worstDifference;
}

//==============================================================================
TEST (PartialEngine, BlocksOfAnySizeGiveTheReferenceSamples)
{
    // Every partial takes the reference's operations in the reference's order and the sum runs over the partials
    // in the same order, so the renders agree to the bit wherever the compiler does not fuse multiplies and adds
    // differently in the two; the tolerance leaves room for that alone.
    // 2.5 s: the high notes' upper partials decay to silence on the way, the low ones still ring.
    const Variant variants[] = {
        { true, 21, 1.0f, 48000.0 },  { true, 48, 0.8f, 48000.0 }, { true, 60, 0.1f, 44100.0 },
        { true, 96, 0.8f, 96000.0 },  { true, 108, 1.0f, 48000.0 }, { true, 84, 0.6f, 22050.0 },
        { false, 36, 0.8f, 48000.0 }, { false, 60, 1.0f, 44100.0 }, { false, 100, 0.5f, 48000.0 },
    };

    for (const auto& v : variants)
    {
        const auto length = (int) (2.5 * v.sampleRate);
        const auto reference = renderReference (v, length);
        ASSERT_GT (peakOf (reference), 0.05f) << (v.piano ? "piano " : "organ ") << v.note;

        for (const int blockSize : { 1, 7, 64, 100, 512 })
        {
            SCOPED_TRACE (testing::Message() << (v.piano ? "piano " : "organ ") << v.note << " at " << v.sampleRate
                                             << " in blocks of " << blockSize);
            EXPECT_LT (worstDifference (renderInBlocks (v, length, blockSize), reference), 1.0e-6);
        }
    }
}

TEST (PartialEngine, NextIsARenderOfOneSample)
{
    for (const bool piano : { true, false })
    {
        synth::PartialEngine stepped, rendered;
        start (stepped, { piano, 57 });
        start (rendered, { piano, 57 });

        std::vector<float> steps;
        for (int i = 0; i < 3000; ++i)
            steps.push_back (stepped.next());

        EXPECT_EQ (steps, renderInBlocks (rendered, 3000, 3000)) << (piano ? "piano" : "organ");
    }
}

TEST (PartialEngine, ARestartedEngineSoundsLikeAFreshOne)
{
    // A voice reuses its engine: a full piano's ten partials must leave nothing behind in an organ note or in a
    // piano note that has room for fewer partials below the Nyquist guard.
    for (const Variant& next : { Variant { false, 60 }, Variant { true, 100, 0.8f, 22050.0 } })
    {
        synth::PartialEngine reused;
        start (reused, { true, 21, 1.0f, 48000.0 });
        renderInBlocks (reused, 4800, 64);
        start (reused, next);

        const auto length = (int) next.sampleRate;
        EXPECT_EQ (renderInBlocks (reused, length, 64), renderInBlocks (next, length, 64));
        EXPECT_LT (worstDifference (renderInBlocks (next, length, 64), renderReference (next, length)), 1.0e-6);
    }
}

TEST (PartialEngine, ExtremeNotesAndRatesStayFinite)
{
    for (const bool piano : { true, false })
        for (const int note : { 0, 127 })
            for (const double rate : { 22050.0, 192000.0 })
            {
                SCOPED_TRACE (testing::Message() << (piano ? "piano" : "organ") << " note " << note << " rate " << rate);
                const Variant v { piano, note, 1.0f, rate };
                const auto length = (int) (0.5 * rate);
                const auto r = renderInBlocks (v, length, 256);

                bool finite = true;
                for (const auto x : r)
                    finite = finite && std::isfinite (x);
                EXPECT_TRUE (finite);
                EXPECT_LT (peakOf (r), 2.0f);

                // A note whose every partial lies above the Nyquist guard is silent, like the reference.
                const auto reference = renderReference (v, length);
                if (peakOf (reference) == 0.0f)
                    EXPECT_EQ (peakOf (r), 0.0f);
                else
                    EXPECT_LT (worstDifference (r, reference), 1.0e-6);
            }
}

TEST (PartialEngine, DecayedPartialsFallToExactSilence)
{
    // The highest piano note's partials all pass the silence threshold within about 21 s; from there on the
    // render must be exact zeros, as the reference's.
    const Variant v { true, 108, 1.0f, 22050.0 };
    const auto length = (int) (25.0 * v.sampleRate);
    const auto reference = renderReference (v, length);
    const auto r = renderInBlocks (v, length, 512);

    ASSERT_EQ (reference.back(), 0.0f);
    EXPECT_EQ (std::vector<float> (r.end() - 512, r.end()), std::vector<float> (512, 0.0f));
}
