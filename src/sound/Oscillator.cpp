/*
 * Computes waveforms from a phase in cycles: the saw's jump is smoothed around the wrap, and
 * squares and pulses, as differences of two such saws, get both edges smoothed.
 */
#include "Oscillator.h"

#include <juce_core/juce_core.h>

namespace synth
{
    namespace
    {
        float wrapCorrection (float phase, float increment) noexcept
        {
            // Both branches bring the saw to 0 at the wrap: the correction is −1 at phase 0 and
            // nears 1 just below phase 1. A zero increment enters neither, so nothing divides by
            // it.
            if (phase < increment)
            {
                const auto u = phase / increment;
                return 2.0f * u - u * u - 1.0f;
            }

            if (phase > 1.0f - increment)
            {
                const auto u = (phase - 1.0f) / increment;
                return u * u + 2.0f * u + 1.0f;
            }

            return 0.0f;
        }

        float shifted (float phase, float offset) noexcept
        {
            const auto p = phase + offset;
            return p >= 1.0f ? p - 1.0f : p;
        }
    }

    float bandLimitedSaw (float phase, float increment) noexcept
    {
        return 2.0f * phase - 1.0f - wrapCorrection (phase, increment);
    }

    float bandLimitedSquare (float phase, float increment) noexcept
    {
        return (bandLimitedSaw (phase, increment) - bandLimitedSaw (shifted (phase, 0.5f), increment)) * 0.5f;
    }

    float bandLimitedPulse (float phase, float increment, float width) noexcept
    {
        // Half the saws' difference is −width or 1 − width away from the edges; the offset makes
        // that ±0.5, for width 0.25 from −0.25 and 0.75.
        return (bandLimitedSaw (phase, increment) - bandLimitedSaw (shifted (phase, width), increment)) * 0.5f
             + (width - 0.5f);
    }

    float Oscillator::next (int waveform, float width) noexcept
    {
        float out;

        switch (waveform)
        {
            case sawWave:    out = bandLimitedSaw (phase, increment); break;
            case squareWave: out = bandLimitedSquare (phase, increment); break;
            case pulseWave:  out = bandLimitedPulse (phase, increment, width); break;
            case sineWave:   out = std::sin (juce::MathConstants<float>::twoPi * phase); break;
            // Falls from 1 at phase 0 to −1 at 0.5, then climbs back.
            default:         out = 4.0f * std::abs (phase - 0.5f) - 1.0f; break;
        }

        advancePhase (phase, increment);
        return out;
    }
}
