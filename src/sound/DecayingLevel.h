#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace synth
{
    /** Levels this small are inaudible; they are set to 0 so that long decays never turn denormal. */
    constexpr double silentLevel = 1.0e-15;

    /** A level that starts at 1 and falls by a fixed factor every sample (time constant in seconds). */
    struct DecayingLevel
    {
        double value = 0.0;
        double multiplier = 1.0;

        /** Starts at 1 with time constant `seconds`; 0 or less holds the level at 1. */
        void start (double seconds, double sampleRate) noexcept
        {
            value = 1.0;
            multiplier = seconds > 0.0 ? decayMultiplier (seconds, sampleRate) : 1.0;
        }

        void decay() noexcept
        {
            value *= multiplier;
            if (value < silentLevel)
                value = 0.0;
        }

        float get() const noexcept { return (float) value; }

        /** The per-sample factor of a decay with time constant `seconds`. */
        static double decayMultiplier (double seconds, double sampleRate) noexcept
        {
            return std::exp (-1.0 / (seconds * sampleRate));
        }
    };

    /** A decay time of `atNote48` seconds at note 48 that halves every `halvingSemitones` higher (and doubles every
        as many lower), clamped to `shortest` … `longest`.
    */
    inline double keyScaledTime (double atNote48, int note, double halvingSemitones, double shortest, double longest) noexcept
    {
        return juce::jlimit (shortest, longest, atNote48 * std::exp2 (-(note - 48) / halvingSemitones));
    }
}
