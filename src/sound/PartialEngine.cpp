#include "PartialEngine.h"

#include "DecayingLevel.h"

namespace synth
{
    EngineStart PartialEngine::startPiano (const EngineNote& note, juce::Random& random) noexcept
    {
        numPartials = 0;

        const auto sr = note.sampleRate;
        const auto f = (double) note.frequency;
        const auto decayTime = keyScaledTime (4.5, note.note, 20.0, 0.6, 7.0);
        const auto v = 0.65 * (double) note.velocity + 0.35;
        const auto omega = juce::MathConstants<double>::twoPi * f / sr;

        for (int m = 1; m <= maxPartials; ++m)
        {
            const auto stretch = 1.0 + 0.00035 * m * m;
            if (f * m * stretch > 0.45 * sr)
                break;

            // The start phase uses 6.28 rather than 2π: the phases are random anyway.
            const auto phase = 6.28f * random.nextFloat();
            addPartial (phase,
                        omega * m * stretch,
                        std::pow (v, m - 1) * std::pow ((double) m, -1.25),
                        DecayingLevel::decayMultiplier (decayTime / (1.0 + 0.55 * (m - 1)), sr));
        }

        return { 0.32f, { 0.002f, 0.0f, 1.0f, 0.28f } };
    }

    EngineStart PartialEngine::startOrgan (const EngineNote& note) noexcept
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

        return { 0.16f, { 0.006f, 0.0f, 1.0f, 0.07f } };
    }

    void PartialEngine::addPartial (float startAngle, double stepAngle, double amplitude, double decay) noexcept
    {
        auto& p = partials[(size_t) numPartials++];
        p.re = std::cos (startAngle);
        p.im = std::sin (startAngle);
        p.stepCos = (float) std::cos (stepAngle);
        p.stepSin = (float) std::sin (stepAngle);
        p.amplitude = amplitude;
        p.decay = decay;
    }

    float PartialEngine::next() noexcept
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
            if (p.amplitude < silentLevel)
                p.amplitude = 0.0;
        }

        return (float) out;
    }

    void PartialEngine::render (float* out, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = next();
    }
}
