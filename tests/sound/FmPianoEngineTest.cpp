/*
 * Holds synth::FmPianoEngine, in its electric and tine forms, to a per-sample reference built on
 * the library's sin and tanh. A Variant names the form, note, velocity and rate; engineNote turns
 * it into the note that both sides start from, so their pitches are identical. renderInBlocks and
 * renderReference each build a new engine per call, and the tests compare the resulting buffers.
 * Block sizes are checked within a tolerance, next() against one long block exactly, and the
 * extreme notes for finite, bounded and still matching output.
 */
#include "BlockRenders.h"

#include <sound/sound.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;

    /** The FM piano as it was when it rendered one sample per call with the library's sin and tanh: the reference
        the block renderer must match.
    */
    class ReferenceFmPiano
    {
    public:
        // Sets the note, the tremolo step and the decays but not the phases or the tremolo state,
        // which get their starting values from the member initialisers. An object therefore serves
        // one note; a second start() would carry on from the old phases.
        void start (const synth::EngineNote& note, bool tine)
        {
            tinePiano = tine;
            velocity = note.velocity;
            sampleRate = note.sampleRate;
            increment = (float) (note.frequency / note.sampleRate);

            // The angle the 5.6 Hz tremolo turns per sample, about 0.00073 radians at 48 kHz. Its
            // sine and cosine are taken once here, so that next() can turn the tremolo with
            // multiplications alone.
            const auto tremoloStep = juce::MathConstants<double>::twoPi * 5.6 / sampleRate;
            tremoloStepSin = std::sin (tremoloStep);
            tremoloStepCos = std::cos (tremoloStep);

            if (tine)
            {
                env1.start (synth::keyScaledTime (2.2, note.note, 24.0, 0.5, 2.6), sampleRate);
                env2.start (0.22, sampleRate);
                env3.start (0.012, sampleRate);
            }
            else
            {
                env1.start (synth::keyScaledTime (3.0, note.note, 24.0, 0.8, 3.5), sampleRate);
                env2.start (0.5, sampleRate);
                env3.start (0.04, sampleRate);
            }
        }

        float next() { return tinePiano ? nextTine() : nextElectric(); }

    private:
        float nextElectric()
        {
            // The index goes from its velocity-dependent peak towards 0.15 as env2 falls: at
            // velocity 0.8 and env2 at 1 it is 2.01 + 0.15 = 2.16.
            const auto index = (2.2f * velocity + 0.25f) * env2.get() + 0.15f;
            const auto modulator = std::sin (twoPi * phase);
            // Modulator and carrier share one phase, so they run at the same frequency and cannot
            // drift apart. The bell has its own phase at 14 times the note.
            const auto carrier = std::sin (modulator * index + twoPi * phase);
            const auto out = carrier * env1.get() + std::sin (twoPi * bellPhase) * 0.22f * velocity * env3.get();

            synth::advancePhase (phase, increment);
            synth::advancePhase (bellPhase, 14.0f * increment);
            env1.decay();
            env2.decay();
            env3.decay();
            return out;
        }

        float nextTine()
        {
            // What the saturation gives for a carrier of 0. Subtracting it below removes the
            // constant offset of about 0.245 that the 0.25 bias would otherwise add.
            const auto tanhOffset = std::tanh (0.25f);

            const auto e2 = env2.get();
            const auto index = (1.6f * velocity + 0.35f) * e2 + 0.45f;
            const auto modulator = std::sin (twoPi * phase);
            const auto carrier = std::sin (modulator * index + twoPi * phase);
            // Ranges from 1 for the softest notes to 4.5 at velocity 1 with env2 at 1. Staying at
            // 1 or more also keeps the divisor tanh(drive) at 0.76 or above, away from zero.
            const auto drive = 1.0f + 3.5f * velocity * velocity * (0.65f * e2 + 0.35f);
            const auto saturated = (std::tanh (carrier * drive + 0.25f) - tanhOffset) / std::tanh (drive);
            const auto bell = 0.18f * velocity * env3.get() * std::sin (twoPi * bellPhase);
            // Swings the gain between 0.9 and 1. The tremolo sine starts at 0, so a note begins at
            // 0.95.
            const auto tremolo = 1.0f - 0.1f * (0.5f + 0.5f * (float) tremoloSin);

            // Turns the sine and cosine pair by one step using the angle-sum formulas. The new
            // sine waits in nextSin because the cosine line still needs the old one; writing it
            // straight away would distort the rotation.
            const auto nextSin = tremoloSin * tremoloStepCos + tremoloCos * tremoloStepSin;
            tremoloCos = tremoloCos * tremoloStepCos - tremoloSin * tremoloStepSin;
            tremoloSin = nextSin;

            synth::advancePhase (phase, increment);
            synth::advancePhase (bellPhase, 6.8f * increment);
            env1.decay();
            env2.decay();
            env3.decay();
            // env1 is read here after its decay() call, while env2 and env3 were read before
            // theirs. The tine's body is thus one decay step further on than in nextElectric, and
            // a matching renderer has to keep that order.
            return (env1.get() * saturated + bell) * tremolo;
        }

        bool tinePiano = false;
        float velocity = 0.0f, increment = 0.0f;
        double sampleRate = 44100.0;
        float phase = 0.0f, bellPhase = 0.0f;
        // Sine 0 and cosine 1 put the rotation at angle zero. The pair must not start as 0 and 0,
        // since turning it would leave it there. Doubles keep the rounding small over the many
        // repeated steps.
        double tremoloSin = 0.0, tremoloCos = 1.0, tremoloStepSin = 0.0, tremoloStepCos = 1.0;
        synth::DecayingLevel env1, env2, env3;
    };

    struct Variant
    {
        bool tine;
        int note;
        float velocity;
        double sampleRate;
    };

    synth::EngineNote engineNote (const Variant& v)
    {
        return { v.note, v.velocity, (float) (440.0 * std::exp2 ((v.note - 69) / 12.0)), v.sampleRate, -1 };
    }

    void started (synth::FmPianoEngine& engine, const Variant& v)
    {
        if (v.tine)
            engine.startTine (engineNote (v));
        else
            engine.startElectric (engineNote (v));
    }

    // Starts a new engine on each call, so results for different block sizes all begin at the
    // first sample of the note.
    std::vector<float> renderInBlocks (const Variant& v, int length, int blockSize)
    {
        synth::FmPianoEngine engine;
        started (engine, v);

        return blockrenders::inBlocks (length, blockSize, [&engine] (float* out, int count, int) { engine.render (out, count); });
    }

    std::vector<float> renderReference (const Variant& v, int length)
    {
        ReferenceFmPiano engine;
        engine.start (engineNote (v), v.tine);

        std::vector<float> out ((size_t) length);
        for (auto& s : out)
            s = engine.next();

        return out;
    }

    using blockrenders::peakOf;
    using blockrenders::worstDifference;
}

//==============================================================================
TEST (FmPianoEngine, BlocksOfAnySizeGiveTheReferenceSamples)
{
    // The phases, the decays and the tremolo are the reference's to the bit; the sines and the tine's saturation
    // are polynomials within 2e-7 of the library's, and the carrier's phase is summed in cycles rather than
    // radians. The tine's drive (up to 4.5) multiplies the carrier's error before the saturation. 2.4 s: the
    // bell's and the index's fast decays, then the long body (the key's release is the voice's envelope, not the
    // engine's).
    const Variant variants[] = {
        { false, 60, 0.8f, 48000.0 }, { false, 33, 1.0f, 44100.0 }, { false, 96, 0.3f, 96000.0 },
        { true, 60, 0.8f, 48000.0 },  { true, 33, 1.0f, 44100.0 },  { true, 96, 0.3f, 96000.0 },
        { true, 72, 0.05f, 48000.0 },
    };

    for (const auto& v : variants)
    {
        const auto length = (int) (2.4 * v.sampleRate);
        const auto reference = renderReference (v, length);
        // Two silent buffers would agree perfectly, so the reference must first prove audible. The
        // assertion ends the test, as the comparisons after it would mean nothing.
        ASSERT_GT (peakOf (reference), 0.05f);

        for (const int blockSize : { 1, 7, 64, 100, 512 })
        {
            SCOPED_TRACE (testing::Message() << (v.tine ? "tine" : "electric") << " note " << v.note << " rate "
                                             << v.sampleRate << " blocks of " << blockSize);
            EXPECT_LT (worstDifference (renderInBlocks (v, length, blockSize), reference), v.tine ? 1.0e-5 : 2.0e-6);
        }
    }
}

TEST (FmPianoEngine, NextIsARenderOfOneSample)
{
    for (const bool tine : { false, true })
    {
        const Variant v { tine, 64, 0.9f, 48000.0 };
        synth::FmPianoEngine stepped;
        started (stepped, v);

        std::vector<float> steps;
        for (int i = 0; i < 3000; ++i)
            steps.push_back (stepped.next());

        // Vector equality checks the length and each sample exactly: 3000 single steps must give
        // the same floats as one block of 3000, so a sample may not depend on its place in the
        // block.
        EXPECT_EQ (steps, renderInBlocks (v, 3000, 3000)) << (tine ? "tine" : "electric");
    }
}

TEST (FmPianoEngine, ExtremeNotesAndRatesStayFinite)
{
    for (const bool tine : { false, true })
        for (const int note : { 0, 127 })
            for (const double rate : { 22050.0, 192000.0 })
            {
                SCOPED_TRACE (testing::Message() << (tine ? "tine" : "electric") << " note " << note << " rate " << rate);
                const Variant v { tine, note, 1.0f, rate };
                // Half a second is 11025 samples at the low rate and 96000 at the high one. For
                // note 127 at 22050 Hz the electric bell moves almost 8 cycles per sample (14 *
                // 0.569), a hard case for the phase wrapping.
                const auto length = (int) (0.5 * rate);
                const auto r = renderInBlocks (v, length, 256);

                bool finite = true;
                for (const auto s : r)
                    finite = finite && std::isfinite (s);
                EXPECT_TRUE (finite);
                EXPECT_LT (peakOf (r), 2.0f);
                EXPECT_LT (worstDifference (r, renderReference (v, length)), 1.0e-4);
            }
}
