/*
 * Checks that the subtractive synth engine gives the same samples whatever block size it is
 * rendered in, for its pad, strings, pluck and lead sounds. A model that makes one sample per call
 * is started with the same kind, note and phases as the engine, run into a full-length buffer and
 * compared with the engine's output joined from blocks. Both sides count samples from 1 and carry
 * their state from call to call, so each run needs a freshly started engine. A second test drives
 * the engine alone at extreme notes and rates and looks just for finite, bounded output.
 */
#include "BlockRenders.h"

#include <sound/sound.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    /** The subtractive engine as it was when it rendered one sample per call with the library's sine: the
        reference the block renderer must match, for all four of its sounds.
    */
    class ReferenceSubtractiveEngine
    {
    public:
        enum class Kind
        {
            pad,
            strings,
            pluck,
            lead
        };

        // Every increment first gets the note's own frequency, then the chosen kind overrides
        // those it detunes. Phases and filter are reset here, so the same object can be started
        // again.
        void start (Kind newKind, const synth::EngineNote& note, synth::SubtractiveEngine::Phases phases)
        {
            kind = newKind;
            sampleRate = note.sampleRate;
            velocity = note.velocity;
            phaseA = phases.a;
            phaseB = phases.b;
            phaseC = phases.c;
            incA = incB = incC = (float) (note.frequency / note.sampleRate);
            filter.reset();

            switch (kind)
            {
                case Kind::pad:
                    coeffs = synth::LowpassCoefficients::make (700.0 + 1600.0 * note.velocity, 1.25, sampleRate);
                    // The second and third saws sit about 12 cents above and below the first: at
                    // 440 Hz they run near 443.1 and 437.0 Hz.
                    incB = (float) (1.0071 * note.frequency / note.sampleRate);
                    incC = (float) (0.9931 * note.frequency / note.sampleRate);
                    break;
                case Kind::strings:
                    coeffs = synth::LowpassCoefficients::make (1800.0 + 2200.0 * note.velocity, 1.0 / 0.7, sampleRate);
                    incB = (float) (1.0042 * note.frequency / note.sampleRate);
                    break;
                case Kind::pluck:
                    incB = (float) (1.003 * note.frequency / note.sampleRate);
                    env1.start (0.9, sampleRate);
                    env2.start (0.16, sampleRate);
                    // Has to follow both envelope starts, because the cutoff is computed from
                    // env2's value.
                    setPluckCutoff();
                    break;
                case Kind::lead:
                    coeffs = synth::LowpassCoefficients::make (1500.0 + 3000.0 * note.velocity, 1.0 / 1.1, sampleRate);
                    incC = (float) (1.005 * note.frequency / note.sampleRate);
                    break;
            }
        }

        // The counter must be 1 on the first call and rise by one per call. The strings take their
        // time from it and the pluck its cutoff updates, while phases, filter and envelopes
        // advance by themselves.
        float next (std::int64_t counter)
        {
            switch (kind)
            {
                case Kind::pad:
                {
                    const auto x = saw (phaseA, incA) + saw (phaseB, incB) + saw (phaseC, incC);
                    return 0.6f * filter.process (x, coeffs);
                }

                case Kind::strings:
                {
                    const auto t = (double) (counter - 1) / sampleRate;
                    // The depth of this 5.5 Hz vibrato grows over the first half second: 0.0015 at
                    // t = 0.25, then 0.003 from t = 0.5 on. One factor scales both increments, so
                    // the detuning between the saws is kept.
                    const auto vibrato = 1.0 + 0.003 * std::min (2.0 * t, 1.0) * std::sin (juce::MathConstants<double>::twoPi * 5.5 * t);
                    const auto x = saw (phaseA, incA * (float) vibrato) + saw (phaseB, incB * (float) vibrato);
                    return 0.7f * filter.process (x, coeffs);
                }

                case Kind::pluck:
                {
                    // The cutoff from start() holds for samples 1 to 15. The first update comes at
                    // counter 16, when env2 has decayed 15 times, so a block renderer must hit the
                    // same counters wherever its blocks begin.
                    if (counter % 16 == 0)
                        setPluckCutoff();

                    const auto x = saw (phaseA, incA) + 0.6f * square (phaseB, incB);
                    const auto out = filter.process (x, coeffs) * env1.get();
                    // Decaying after the output is formed lets the first sample use the envelopes'
                    // starting levels.
                    env1.decay();
                    env2.decay();
                    return out;
                }

                case Kind::lead:
                default:
                {
                    const auto x = square (phaseA, incA) + 0.5f * saw (phaseC, incC);
                    return filter.process (x, coeffs);
                }
            }
        }

    private:
        static float saw (float& phase, float increment)
        {
            // The shape is read before the phase moves, so the first sample belongs to the start
            // phase itself.
            const auto s = synth::bandLimitedSaw (phase, increment);
            synth::advancePhase (phase, increment);
            return s;
        }

        static float square (float& phase, float increment)
        {
            const auto s = synth::bandLimitedSquare (phase, increment);
            synth::advancePhase (phase, increment);
            return s;
        }

        void setPluckCutoff()
        {
            // At velocity 0.8 this gives about 5010 Hz for an env2 value of 1 and 2630 Hz for 0.5;
            // as env2 fades the cutoff nears 250 Hz but does not go below it.
            const auto cutoff = (600.0 + 5200.0 * velocity) * env2.value + 250.0;
            coeffs = synth::LowpassCoefficients::make (cutoff, 1.0 / 0.9, sampleRate);
        }

        Kind kind = Kind::lead;
        double sampleRate = 44100.0;
        float velocity = 0.0f;
        float phaseA = 0.0f, phaseB = 0.0f, phaseC = 0.0f;
        float incA = 0.0f, incB = 0.0f, incC = 0.0f;
        synth::LowpassCoefficients coeffs;
        synth::LowpassFilter filter;
        synth::DecayingLevel env1, env2;
    };

    using Kind = ReferenceSubtractiveEngine::Kind;

    void startEngine (synth::SubtractiveEngine& engine, Kind kind, const synth::EngineNote& note, synth::SubtractiveEngine::Phases phases)
    {
        switch (kind)
        {
            case Kind::pad:     engine.startPad (note, phases); break;
            case Kind::strings: engine.startStrings (note, phases); break;
            case Kind::pluck:   engine.startPluck (note, phases); break;
            case Kind::lead:    engine.startLead (note, phases); break;
        }
    }

    synth::EngineNote note (int number, float velocity, double sampleRate)
    {
        return { number, velocity, (float) (440.0 * std::exp2 ((number - 69) / 12.0)), sampleRate, -1 };
    }

    std::vector<float> renderInBlocks (synth::SubtractiveEngine& engine, int total, int blockSize)
    {
        // The last argument is the counter of the block's first sample. With blocks of 64 the
        // calls pass 1, 65, 129 and so on, the same count the reference gets one by one.
        return blockrenders::inBlocks (total, blockSize,
                                       [&engine] (float* out, int count, int done) { engine.render (out, count, 1 + done); });
    }

    const char* kindName (Kind kind)
    {
        switch (kind)
        {
            case Kind::pad:     return "pad";
            case Kind::strings: return "strings";
            case Kind::pluck:   return "pluck";
            case Kind::lead:    return "lead";
        }

        return "?";
    }
}

TEST (SubtractiveEngine, BlocksOfAnySizeGiveTheReferenceSamples)
{
    // The phases and the filter are stepped as before, so the block render is exact but for a rare rounding step
    // of the strings' vibrato factor (its sine is a polynomial in the block render). Three seconds hold that
    // vibrato fading in and then at full depth for many of its cycles.
    constexpr int total = 144000;
    const synth::EngineNote notes[] = { note (57, 0.8f, 48000.0), note (96, 1.0f, 48000.0), note (28, 0.3f, 44100.0) };
    // Three different phases, so that an oscillator started from another one's phase would show up
    // as a difference.
    const synth::SubtractiveEngine::Phases phases { 0.13f, 0.71f, 0.42f };

    for (const auto kind : { Kind::pad, Kind::strings, Kind::pluck, Kind::lead })
    {
        for (const auto& n : notes)
        {
            ReferenceSubtractiveEngine reference;
            reference.start (kind, n, phases);
            std::vector<float> expected ((size_t) total);
            for (int i = 0; i < total; ++i)
                expected[(size_t) i] = reference.next (i + 1);

            // Sizes 7 and 100 are not multiples of 16, so the pluck's cutoff updates fall at
            // changing places inside the blocks.
            for (const auto blockSize : { 1, 7, 64, 100, 512 })
            {
                synth::SubtractiveEngine engine;
                startEngine (engine, kind, n, phases);
                const auto got = renderInBlocks (engine, total, blockSize);

                const auto [worst, worstAt] = blockrenders::largestDifference (got, expected);

                EXPECT_LT (worst, 1.0e-6f) << kindName (kind) << ", note " << n.note << ", blocks of " << blockSize
                                           << ", at sample " << worstAt;
            }
        }
    }
}

TEST (SubtractiveEngine, ExtremeNotesAndRatesStayFinite)
{
    for (const auto kind : { Kind::pad, Kind::strings, Kind::pluck, Kind::lead })
    {
        for (const auto number : { 0, 127 })
        {
            for (const auto rate : { 22050.0, 192000.0 })
            {
                synth::SubtractiveEngine engine;
                // Note 127 is about 12544 Hz, which at a rate of 22050 is 0.57 of a cycle per
                // sample, beyond half the rate.
                startEngine (engine, kind, note (number, 1.0f, rate), { 0.0f, 0.5f, 0.99f });
                const auto out = renderInBlocks (engine, 40000, 512);

                // The flags gather the whole render, so a bad combination is reported once and not
                // for each sample.
                auto finite = true, bounded = true;
                for (const auto s : out)
                {
                    finite = finite && std::isfinite (s);
                    bounded = bounded && std::abs (s) < 8.0f;
                }

                EXPECT_TRUE (finite && bounded) << kindName (kind) << ", note " << number << ", rate " << rate;
            }
        }
    }
}
