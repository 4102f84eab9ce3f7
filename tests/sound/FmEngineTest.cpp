/*
 * Checks synth::FmEngine's block rendering against a plain per-sample version of the same voice.
 * ReferenceFmEngine is started with a preset and a note, then stepped with next(); the engine gets
 * the same two values and is rendered through blockrenders::inBlocks in several block sizes. The
 * comparison with the reference allows a small error, while next() against a one-sample render()
 * must agree exactly. A last test takes the lowest and highest notes at low and high rates and
 * looks only for finite, bounded output.
 */
#include "BlockRenders.h"

#include <sound/sound.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    /** The FM engine as it was when it rendered one sample per call with the library's sine: the reference the
        block renderer must match.
    */
    class ReferenceFmEngine
    {
    public:
        void start (const synth::FmPreset& preset, const synth::EngineNote& note)
        {
            p = preset;
            velocity = note.velocity;
            // Phases count cycles, not radians, so this is the fraction of a cycle per sample: 220
            // Hz at 48 kHz gives about 0.00458. next() multiplies by twoPi only inside the sines.
            increment = (float) (note.frequency / note.sampleRate);
            phase1 = phase2 = phase3 = 0.0f;

            // Key scaling applies only to a positive decay; otherwise env1 is started with a time
            // of exactly 0.
            const auto decayTime = p.decay > 0.0f ? synth::keyScaledTime (p.decay, note.note, 24.0, 0.3, 8.0) : 0.0;
            env1.start (decayTime, note.sampleRate);
            env2.start (p.indexTime, note.sampleRate);
            env3.start (p.bellTime, note.sampleRate);
        }

        // Computes the sample from the current phases and levels and only then advances them, so
        // the first sample uses phase 0 and comes out as 0. A block renderer that advanced first
        // would be one sample ahead throughout.
        float next()
        {
            constexpr auto twoPi = juce::MathConstants<float>::twoPi;

            // env2 moves the index between its full value and the indexFloor share of it. Velocity
            // scales the result from 0.45 up to 1: at 0.8 the factor is 0.55 * 0.8 + 0.45 = 0.89.
            const auto index = ((1.0f - p.indexFloor) * env2.get() + p.indexFloor) * (0.55f * velocity + 0.45f) * p.index;
            const auto modulator = std::sin (twoPi * phase1);
            const auto carrier = std::sin (modulator * index + twoPi * phase2) * env1.get();
            const auto out = carrier + std::sin (twoPi * phase3) * p.bellLevel * velocity * env3.get();

            synth::advancePhase (phase1, p.ratio * increment);
            synth::advancePhase (phase2, increment);
            synth::advancePhase (phase3, p.bellRatio * increment);
            env1.decay();
            env2.decay();
            env3.decay();
            return out;
        }

    private:
        synth::FmPreset p {};
        float velocity = 0.0f;
        float increment = 0.0f;
        float phase1 = 0.0f, phase2 = 0.0f, phase3 = 0.0f;
        synth::DecayingLevel env1, env2, env3;
    };

    synth::EngineNote fmNote (int note, float velocity, double sampleRate)
    {
        // Equal temperament around note 69 at 440 Hz, so note 57 is one octave lower at 220 Hz.
        return { note, velocity, (float) (440.0 * std::exp2 ((note - 69) / 12.0)), sampleRate, 0 };
    }

    // Expects an engine that has already been started, and leaves it advanced by the samples
    // rendered.
    std::vector<float> renderInBlocks (synth::FmEngine& engine, int total, int blockSize)
    {
        return blockrenders::inBlocks (total, blockSize, [&engine] (float* out, int count, int) { engine.render (out, count); });
    }
}

TEST (FmEngine, BlocksOfAnySizeGiveTheReferenceSamples)
{
    // The block render's sines are polynomials (about 1.6e-6 from the library's in these notes). Two seconds hold
    // the fast index decay, the bell's decay and the carrier's long one.
    constexpr int total = 96000;
    const synth::EngineNote notes[] = { fmNote (57, 0.8f, 48000.0), fmNote (84, 1.0f, 48000.0), fmNote (30, 0.3f, 48000.0) };

    for (int preset = 0; preset < synth::numFmPresets; ++preset)
    {
        for (const auto& note : notes)
        {
            ReferenceFmEngine reference;
            reference.start (synth::fmPresets[(size_t) preset], note);
            std::vector<float> expected ((size_t) total);
            for (auto& s : expected)
                s = reference.next();

            for (const auto blockSize : { 1, 7, 64, 100, 512 })
            {
                // A fresh engine for each block size, so that every comparison begins at sample 0
                // of the note. Sizes 7 and 512 do not divide 96000 evenly.
                synth::FmEngine engine;
                engine.start (synth::fmPresets[(size_t) preset], note);
                const auto got = renderInBlocks (engine, total, blockSize);

                const auto [worst, worstAt] = blockrenders::largestDifference (got, expected);

                EXPECT_LT (worst, 1.0e-5f) << "preset " << preset << ", note " << note.note << ", blocks of " << blockSize
                                           << ", at sample " << worstAt;
            }
        }
    }
}

TEST (FmEngine, NextIsARenderOfOneSample)
{
    // Two engines are needed because next() and render() both advance the state. The comparison is
    // exact, so next() may not take a different arithmetic path from render().
    const auto note = fmNote (60, 0.7f, 44100.0);
    synth::FmEngine byNext, byRender;
    byNext.start (synth::fmPresets[1], note);
    byRender.start (synth::fmPresets[1], note);

    for (int i = 0; i < 2000; ++i)
    {
        float rendered = 0.0f;
        byRender.render (&rendered, 1);
        ASSERT_EQ (byNext.next(), rendered) << "sample " << i;
    }
}

// Note 127 is about 12544 Hz, above half of the 22050 Hz rate, so the carrier moves by 0.57 of a
// cycle per sample. Note 0 at 192 kHz is the opposite end, with very small steps.
TEST (FmEngine, ExtremeNotesAndRatesStayFinite)
{
    for (int preset = 0; preset < synth::numFmPresets; ++preset)
    {
        for (const auto noteNumber : { 0, 127 })
        {
            for (const auto rate : { 22050.0, 192000.0 })
            {
                synth::FmEngine engine;
                engine.start (synth::fmPresets[(size_t) preset], fmNote (noteNumber, 1.0f, rate));
                const auto out = renderInBlocks (engine, 20000, 512);

                // Flags are gathered over the whole output so that a bad combination reports once,
                // not once per sample. The limit of 4 is there to catch runaway levels, not to
                // check loudness.
                auto finite = true, bounded = true;
                for (const auto s : out)
                {
                    finite = finite && std::isfinite (s);
                    bounded = bounded && std::abs (s) < 4.0f;
                }

                EXPECT_TRUE (finite && bounded) << "preset " << preset << ", note " << noteNumber << ", rate " << rate;
            }
        }
    }
}
