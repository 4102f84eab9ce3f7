#include "SubtractiveEngine.h"

#include "Oscillator.h"

namespace synth
{
    namespace
    {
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
    }

    EngineStart SubtractiveEngine::startPad (const EngineNote& note, Phases phases) noexcept
    {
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
        start (Kind::pluck, note, phases, 0.0, pluckDamping);
        incB = (float) (1.003 * note.frequency / note.sampleRate);
        env1.start (0.9, sampleRate);
        env2.start (0.16, sampleRate);
        setPluckCutoff();
        return { 0.22f, { 0.001f, 0.0f, 1.0f, 0.15f } };
    }

    EngineStart SubtractiveEngine::startLead (const EngineNote& note, Phases phases) noexcept
    {
        start (Kind::lead, note, phases, 1500.0 + 3000.0 * note.velocity, 1.0 / 1.1);
        incC = (float) (1.005 * note.frequency / note.sampleRate);
        return { 0.15f, { 0.008f, 0.25f, 0.8f, 0.16f } };
    }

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
        const auto cutoff = (600.0 + 5200.0 * velocity) * env2.value + 250.0;
        coeffs = LowpassCoefficients::make (cutoff, pluckDamping, sampleRate);
    }

    float SubtractiveEngine::next (std::int64_t counter) noexcept
    {
        switch (kind)
        {
            case Kind::pad:
            {
                const auto x = sawAndAdvance (phaseA, incA) + sawAndAdvance (phaseB, incB) + sawAndAdvance (phaseC, incC);
                return 0.6f * filter.process (x, coeffs);
            }

            case Kind::strings:
            {
                const auto t = (double) (counter - 1) / sampleRate;
                const auto vibrato = 1.0 + 0.003 * std::min (2.0 * t, 1.0) * std::sin (juce::MathConstants<double>::twoPi * 5.5 * t);
                const auto x = sawAndAdvance (phaseA, incA * (float) vibrato) + sawAndAdvance (phaseB, incB * (float) vibrato);
                return 0.7f * filter.process (x, coeffs);
            }

            case Kind::pluck:
            {
                // The cutoff follows its decay every 16 samples.
                if (counter % 16 == 0)
                    setPluckCutoff();

                const auto x = sawAndAdvance (phaseA, incA) + 0.6f * squareAndAdvance (phaseB, incB);
                const auto out = filter.process (x, coeffs) * env1.get();
                env1.decay();
                env2.decay();
                return out;
            }

            case Kind::lead:
            default:
            {
                const auto x = squareAndAdvance (phaseA, incA) + 0.5f * sawAndAdvance (phaseC, incC);
                return filter.process (x, coeffs);
            }
        }
    }

    void SubtractiveEngine::render (float* out, int numSamples, std::int64_t firstCounter) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = next (firstCounter + i);
    }
}
