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
