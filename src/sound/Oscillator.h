#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace synth
{
    /** Advances a phase (in cycles) by `increment` and wraps it into [0, 1), also for increments of a cycle or more. */
    inline void advancePhase (float& phase, float increment) noexcept
    {
        phase += increment;
        if (phase >= 1.0f)
            phase -= std::floor (phase);
    }

    /** Saw from −1 to 1 at `phase`, with a two-sample polynomial correction at the wrap against aliasing. */
    float bandLimitedSaw (float phase, float increment) noexcept;

    /** Square from two band-limited saws half a cycle apart. */
    float bandLimitedSquare (float phase, float increment) noexcept;

    /** Pulse of `width` (fraction of the cycle) from two band-limited saws, centred on 0. */
    float bandLimitedPulse (float phase, float increment, float width) noexcept;

    /** sin (y) for |y| ≤ π / 2 through its degree-13 Taylor polynomial, in plain arithmetic (error below 1e-7). */
    inline float sinOfAngle (float y) noexcept
    {
        const auto y2 = y * y;
        auto s = 1.0f / 6227020800.0f;
        s = s * y2 - 1.0f / 39916800.0f;
        s = s * y2 + 1.0f / 362880.0f;
        s = s * y2 - 1.0f / 5040.0f;
        s = s * y2 + 1.0f / 120.0f;
        s = s * y2 - 1.0f / 6.0f;
        s = s * y2 + 1.0f;
        return s * y;
    }

    /** sin (2π · phase) for phases in [0, 1) in plain arithmetic, so that loops over it vectorise: folded to a
        quarter cycle and a degree-13 Taylor polynomial (error below 1e-7).
    */
    inline float sinOfPhase (float phase) noexcept
    {
        constexpr auto roundingShift = 12582912.0f; // 1.5 · 2^23: adding and taking it away rounds to an integer
        auto x = phase - ((phase + roundingShift) - roundingShift); // −0.5 … 0.5
        const auto mirroredUp = 0.5f - x, mirroredDown = -0.5f - x; // sin (π − a) = sin a
        x = x > 0.25f ? mirroredUp : (x < -0.25f ? mirroredDown : x);

        return sinOfAngle (juce::MathConstants<float>::twoPi * x);
    }

    /** Waveform codes of the analog engine's oscillators; any other code is a triangle. */
    enum Waveform
    {
        sawWave = 0,
        squareWave = 1,
        pulseWave = 2,
        sineWave = 3,
        triangleWave = 4
    };

    /** One oscillator of the analog engine: a phase and its increment per sample. */
    struct Oscillator
    {
        float phase = 0.0f;
        float increment = 0.0f;

        /** One sample of `waveform` (see Waveform; pulses use `width`), then the phase advances. */
        float next (int waveform, float width) noexcept;
    };

    //==============================================================================
    namespace detail
    {
        inline float wrapCorrection (float phase, float increment) noexcept
        {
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

        inline float shifted (float phase, float offset) noexcept
        {
            const auto p = phase + offset;
            return p >= 1.0f ? p - 1.0f : p;
        }
    }

    inline float bandLimitedSaw (float phase, float increment) noexcept
    {
        return 2.0f * phase - 1.0f - detail::wrapCorrection (phase, increment);
    }

    inline float bandLimitedSquare (float phase, float increment) noexcept
    {
        return (bandLimitedSaw (phase, increment) - bandLimitedSaw (detail::shifted (phase, 0.5f), increment)) * 0.5f;
    }

    inline float bandLimitedPulse (float phase, float increment, float width) noexcept
    {
        return (bandLimitedSaw (phase, increment) - bandLimitedSaw (detail::shifted (phase, width), increment)) * 0.5f
             + (width - 0.5f);
    }

    inline float Oscillator::next (int waveform, float width) noexcept
    {
        float out;

        switch (waveform)
        {
            case sawWave:    out = bandLimitedSaw (phase, increment); break;
            case squareWave: out = bandLimitedSquare (phase, increment); break;
            case pulseWave:  out = bandLimitedPulse (phase, increment, width); break;
            case sineWave:   out = std::sin (juce::MathConstants<float>::twoPi * phase); break;
            default:         out = 4.0f * std::abs (phase - 0.5f) - 1.0f; break;
        }

        advancePhase (phase, increment);
        return out;
    }
}
