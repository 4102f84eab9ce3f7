#pragma once

namespace synth
{
    /** Coefficients of the trapezoidal state-variable low-pass. */
    struct LowpassCoefficients
    {
        float a1 = 0.0f;
        float a2 = 0.0f;
        float a3 = 0.0f;

        /** For `cutoff` Hz (clamped to `lowestCutoff` … 0.45 · sampleRate) and damping `k` (2 = no peak, small = resonant). */
        static LowpassCoefficients make (double cutoff, double k, double sampleRate, double lowestCutoff = 20.0) noexcept;
    };

    /** The two integrator states of one channel of the low-pass. */
    struct LowpassFilter
    {
        float s1 = 0.0f;
        float s2 = 0.0f;

        void reset() noexcept { s1 = s2 = 0.0f; }

        /** One sample through the filter; returns the low-pass output. */
        float process (float x, const LowpassCoefficients& c) noexcept
        {
            const auto w3 = x - s2;
            const auto w1 = c.a1 * s1 + c.a2 * w3;
            const auto w2 = s2 + c.a2 * s1 + c.a3 * w3;
            s1 = 2.0f * w1 - s1;
            s2 = 2.0f * w2 - s2;
            return w2;
        }
    };
}
