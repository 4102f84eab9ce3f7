/*
 * Makes the raw mono samples of pad, string, pluck and lead notes by mixing band-limited saws and
 * squares and low-passing the mix. A start call resets the shared phases, increments and filter
 * through start(), then detunes the oscillators and returns the level and envelope for the caller
 * to apply. next() and render() carry on from the same running state, so they can follow each
 * other as long as the counters run on without gaps: the strings' vibrato and the pluck's cutoff
 * updates are timed by them.
 */
#include "SubtractiveEngine.h"

#include "Oscillator.h"
#include "RoundedFunctions.h"

#include <algorithm>

namespace synth
{
    namespace
    {
        // The sample is taken before the phase moves, so a note's first sample lies at its drawn
        // start phase.
        float sawAndAdvance (float& phase, float increment) noexcept
        {
            const auto s = bandLimitedSaw (phase, increment);
            advancePhase (phase, increment);
            return s;
        }

        float squareAndAdvance (float& phase, float increment) noexcept
        {
            const auto s = bandLimitedSquare (phase, increment);
            advancePhase (phase, increment);
            return s;
        }

        constexpr double pluckDamping = 1.0 / 0.9;

        /** bandLimitedSaw with its branches as choices between computed values, so that loops over it vectorise. */
        inline float sawInLoop (float phase, float increment) noexcept
        {
            // Both corrections are computed and one is picked, softening the jump within one
            // increment of the wrap. With increment 0.01, phase 0.005 gives rising 0.5, a
            // correction of −0.25 and the result −0.74; phase 0.995 mirrors it at 0.74.
            const auto rising = phase / increment, falling = (phase - 1.0f) / increment;
            const auto afterWrap = 2.0f * rising - rising * rising - 1.0f;
            const auto beforeWrap = falling * falling + 2.0f * falling + 1.0f;
            const auto correction = phase < increment ? afterWrap : (phase > 1.0f - increment ? beforeWrap : 0.0f);
            return 2.0f * phase - 1.0f - correction;
        }

        /** bandLimitedSquare made of sawInLoop. */
        inline float squareInLoop (float phase, float increment) noexcept
        {
            // Subtracting a saw half a cycle away cancels the ramps and leaves a square of ±0.5:
            // at phase 0.25 the saws are −0.5 and 0.5, giving −0.5.
            const auto later = phase + 0.5f;
            const auto shifted = later >= 1.0f ? later - 1.0f : later;
            return (sawInLoop (phase, increment) - sawInLoop (shifted, increment)) * 0.5f;
        }

        /** sin (2π · cycles) in doubles without calls: the whole cycles taken off by the rounding trick (exact below
            2^51), folded to a quarter cycle and rounded::sinWithinHalfPi.
        */
        inline double sinOfCycles (double cycles) noexcept
        {
            constexpr auto roundingShift = 6755399441055744.0; // 1.5 · 2^52
            auto x = cycles - ((cycles + roundingShift) - roundingShift); // −0.5 … 0.5
            // Sine is symmetric about the quarter cycle, so the outer parts mirror inwards: 1.375
            // cycles leave x = 0.375, mirrored to 0.125, and both have the sine 0.707.
            const auto mirroredUp = 0.5 - x, mirroredDown = -0.5 - x;
            x = x > 0.25 ? mirroredUp : (x < -0.25 ? mirroredDown : x);

            return rounded::sinWithinHalfPi (juce::MathConstants<double>::twoPi * x);
        }
    }

    EngineStart SubtractiveEngine::startPad (const EngineNote& note, Phases phases) noexcept
    {
        // Three saws, B about 12 cents above A and C about 12 below, beat slowly against each
        // other. At velocity 0.5 the cutoff is 1500 Hz.
        start (Kind::pad, note, phases, 700.0 + 1600.0 * note.velocity, 1.25);
        incB = (float) (1.0071 * note.frequency / note.sampleRate);
        incC = (float) (0.9931 * note.frequency / note.sampleRate);
        return { 0.14f, { 0.55f, 1.0f, 0.8f, 1.3f } };
    }

    EngineStart SubtractiveEngine::startStrings (const EngineNote& note, Phases phases) noexcept
    {
        start (Kind::strings, note, phases, 1800.0 + 2200.0 * note.velocity, 1.0 / 0.7);
        incB = (float) (1.0042 * note.frequency / note.sampleRate);
        return { 0.14f, { 0.16f, 0.3f, 0.85f, 0.5f } };
    }

    EngineStart SubtractiveEngine::startPluck (const EngineNote& note, Phases phases) noexcept
    {
        // The cutoff of 0 never reaches a sample: setPluckCutoff() replaces the coefficients
        // below, and has to come after env2.start() because it reads env2's level.
        start (Kind::pluck, note, phases, 0.0, pluckDamping);
        incB = (float) (1.003 * note.frequency / note.sampleRate);
        env1.start (0.9, sampleRate);
        env2.start (0.16, sampleRate);
        setPluckCutoff();
        return { 0.22f, { 0.001f, 0.0f, 1.0f, 0.15f } };
    }

    EngineStart SubtractiveEngine::startLead (const EngineNote& note, Phases phases) noexcept
    {
        // A square on pitch with a saw about 9 cents above it; phase B plays no part in this
        // sound.
        start (Kind::lead, note, phases, 1500.0 + 3000.0 * note.velocity, 1.0 / 1.1);
        incC = (float) (1.005 * note.frequency / note.sampleRate);
        return { 0.15f, { 0.008f, 0.25f, 0.8f, 0.16f } };
    }

    // Has to run first in each start call: it sets all three increments to the plain pitch, which
    // would undo any detuning done earlier, and stores the sample rate and velocity that
    // setPluckCutoff() reads. Resetting the filter keeps the previous note's ringing out of the
    // new one.
    void SubtractiveEngine::start (Kind newKind, const EngineNote& note, Phases phases, double cutoff, double k) noexcept
    {
        kind = newKind;
        sampleRate = note.sampleRate;
        velocity = note.velocity;
        phaseA = phases.a;
        phaseB = phases.b;
        phaseC = phases.c;
        incA = incB = incC = (float) (note.frequency / note.sampleRate);
        filter.reset();
        coeffs = LowpassCoefficients::make (cutoff, k, sampleRate);
    }

    void SubtractiveEngine::setPluckCutoff() noexcept
    {
        // The decay scales the velocity-dependent part above a floor of 250 Hz: velocity 0.5 with
        // env2 at 0.5 gives 3200 · 0.5 + 250 = 1850 Hz.
        const auto cutoff = (600.0 + 5200.0 * velocity) * env2.value + 250.0;
        coeffs = LowpassCoefficients::make (cutoff, pluckDamping, sampleRate);
    }

    float SubtractiveEngine::next (std::int64_t counter) noexcept
    {
        switch (kind)
        {
            case Kind::pad:
            case Kind::strings:
            case Kind::lead:
            default:
            {
                // A one-sample block keeps the arithmetic identical to render(). That method calls
                // back here for the pluck alone, so the two never recurse endlessly.
                float out;
                render (&out, 1, counter);
                return out;
            }

            case Kind::pluck:
            {
                // The cutoff follows its decay every 16 samples.
                if (counter % 16 == 0)
                    setPluckCutoff();

                // The two calls touch separate phases, so their evaluation order does not matter.
                // The levels decay after use, so the first sample gets the starting level.
                const auto x = sawAndAdvance (phaseA, incA) + 0.6f * squareAndAdvance (phaseB, incB);
                const auto out = filter.process (x, coeffs) * env1.get();
                env1.decay();
                env2.decay();
                return out;
            }
        }
    }

    void SubtractiveEngine::render (float* out, int numSamples, std::int64_t firstCounter) noexcept
    {
        if (kind == Kind::pluck)
        {
            // The pluck's coefficients change inside a block, so it goes sample by sample, each
            // with its own counter for the 16-sample schedule.
            for (int i = 0; i < numSamples; ++i)
                out[i] = next (firstCounter + i);

            return;
        }

        // Work passes through fixed stack arrays in pieces: 100 samples are done as 64 and then
        // 36.
        constexpr int stretch = 64;
        float incrementsA[stretch], incrementsB[stretch], phasesA[stretch], phasesB[stretch], phasesC[stretch], input[stretch];

        for (int done = 0; done < numSamples; done += stretch)
        {
            const auto n = std::min (stretch, numSamples - done);
            auto gain = 1.0f;

            // The phases are running sums, stepped one sample at a time exactly as next() steps them; the waveforms
            // over the stretch then run as loops without branches.
            switch (kind)
            {
                case Kind::pad:
                {
                    for (int i = 0; i < n; ++i)
                    {
                        phasesA[i] = phaseA;
                        phasesB[i] = phaseB;
                        phasesC[i] = phaseC;
                        advancePhase (phaseA, incA);
                        advancePhase (phaseB, incB);
                        advancePhase (phaseC, incC);
                    }

                    for (int i = 0; i < n; ++i)
                        input[i] = sawInLoop (phasesA[i], incA) + sawInLoop (phasesB[i], incB) + sawInLoop (phasesC[i], incC);

                    gain = 0.6f;
                    break;
                }

                case Kind::strings:
                {
                    // The vibrato in doubles as next() had it, its sine a polynomial close enough that the float
                    // factor it gives rounds the same: that factor feeds the phases, which would never make up a step.
                    const auto firstTime = (double) (firstCounter + done - 1);

                    for (int i = 0; i < n; ++i)
                    {
                        // Counter 1 is time 0. The depth grows to 0.3 % over the first half
                        // second: at t = 0.25 s it is 0.0015 and the sine at 1.375 cycles is
                        // 0.707, so the factor is about 1.00106.
                        const auto t = (firstTime + (double) i) / sampleRate;
                        const auto vibrato = 1.0 + 0.003 * std::min (2.0 * t, 1.0) * sinOfCycles (5.5 * t);
                        incrementsA[i] = incA * (float) vibrato;
                        incrementsB[i] = incB * (float) vibrato;
                    }

                    for (int i = 0; i < n; ++i)
                    {
                        phasesA[i] = phaseA;
                        phasesB[i] = phaseB;
                        advancePhase (phaseA, incrementsA[i]);
                        advancePhase (phaseB, incrementsB[i]);
                    }

                    for (int i = 0; i < n; ++i)
                        input[i] = sawInLoop (phasesA[i], incrementsA[i]) + sawInLoop (phasesB[i], incrementsB[i]);

                    gain = 0.7f;
                    break;
                }

                case Kind::pluck:
                case Kind::lead:
                default:
                {
                    for (int i = 0; i < n; ++i)
                    {
                        phasesA[i] = phaseA;
                        phasesC[i] = phaseC;
                        advancePhase (phaseA, incA);
                        advancePhase (phaseC, incC);
                    }

                    for (int i = 0; i < n; ++i)
                        input[i] = squareInLoop (phasesA[i], incA) + 0.5f * sawInLoop (phasesC[i], incC);

                    break;
                }
            }

            // The filter runs on a copy, so that its state stays in registers rather than going through memory the
            // output might share.
            auto* const dest = out + done;
            auto state = filter;
            const auto c = coeffs;

            for (int i = 0; i < n; ++i)
                dest[i] = gain * state.process (input[i], c);

            // Without this the next stretch would resume from the filter state of the previous
            // one.
            filter = state;
        }
    }
}
