#include "PartialEngine.h"

#include "DecayingLevel.h"

namespace synth
{
    EngineStart PartialEngine::startPiano (const EngineNote& note, juce::Random& random) noexcept
    {
        clearPartials();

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

        clearPartials();
        const auto omega = juce::MathConstants<double>::twoPi * (double) note.frequency / note.sampleRate;

        for (size_t i = 0; i < std::size (harmonics); ++i)
        {
            if (harmonics[i] * (double) note.frequency > 0.45 * note.sampleRate)
                break;

            addPartial (0.0f, omega * harmonics[i], amplitudes[i], 1.0);
        }

        return { 0.16f, { 0.006f, 0.0f, 1.0f, 0.07f } };
    }

    void PartialEngine::clearPartials() noexcept
    {
        // Padding lanes turn like any partial (a unit phasor, the identity step) but are silent, so they add exact
        // zeros to every sample.
        numPartials = 0;
        re.fill (1.0f);
        im.fill (0.0f);
        stepCos.fill (1.0f);
        stepSin.fill (0.0f);
        amplitude.fill (0.0);
        decay.fill (1.0);
    }

    void PartialEngine::addPartial (float startAngle, double stepAngle, double amp, double decayMultiplier) noexcept
    {
        const auto i = (size_t) numPartials++;
        re[i] = std::cos (startAngle);
        im[i] = std::sin (startAngle);
        stepCos[i] = (float) std::cos (stepAngle);
        stepSin[i] = (float) std::sin (stepAngle);
        amplitude[i] = amp;
        decay[i] = decayMultiplier;
    }

    template <size_t lanes>
    void PartialEngine::renderLanes (float* out, int numSamples) noexcept
    {
        // Local copies keep the state out of memory that `out` might alias, so the lane loop stays in registers.
        alignas (16) float r[lanes], q[lanes], c[lanes], s[lanes];
        alignas (16) double a[lanes], d[lanes];

        for (size_t k = 0; k < lanes; ++k)
        {
            r[k] = re[k];
            q[k] = im[k];
            c[k] = stepCos[k];
            s[k] = stepSin[k];
            a[k] = amplitude[k];
            d[k] = decay[k];
        }

        const auto count = (size_t) numPartials;

        for (int n = 0; n < numSamples; ++n)
        {
            alignas (16) double contribution[lanes];

            const auto turn = [&] (size_t k)
            {
                const auto newIm = r[k] * s[k] + q[k] * c[k];
                const auto newRe = r[k] * c[k] - q[k] * s[k];
                const auto correction = 1.5f - 0.5f * (newRe * newRe + newIm * newIm);
                r[k] = newRe * correction;
                q[k] = newIm * correction;

                contribution[k] = a[k] * (double) q[k];

                const auto decayed = a[k] * d[k];
                a[k] = decayed < silentLevel ? 0.0 : decayed;
            };

            // GCC unrolls a loop this short completely before the vectoriser sees it, and the unrolled partials end
            // up mostly scalar; kept a loop, it is vectorised. The full set of lanes is vectorised first either way.
            if constexpr (lanes < maxLanes)
            {
               #pragma GCC unroll 1
                for (size_t k = 0; k < lanes; ++k)
                    turn (k);
            }
            else
            {
                for (size_t k = 0; k < lanes; ++k)
                    turn (k);
            }

            // Summed partial by partial, in the order a single running total over the partials would take.
            double sum = 0.0;
            for (size_t k = 0; k < count; ++k)
                sum += contribution[k];

            out[n] = (float) sum;
        }

        for (size_t k = 0; k < lanes; ++k)
        {
            re[k] = r[k];
            im[k] = q[k];
            amplitude[k] = a[k];
        }
    }

    float PartialEngine::next() noexcept
    {
        float out = 0.0f;
        render (&out, 1);
        return out;
    }

    void PartialEngine::render (float* out, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;

        // The organ's five partials need two lane groups, a full piano three.
        if ((size_t) numPartials <= 2 * laneGroup)
            renderLanes<2 * laneGroup> (out, numSamples);
        else
            renderLanes<maxLanes> (out, numSamples);
    }
}
