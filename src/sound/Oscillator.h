#pragma once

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
}
