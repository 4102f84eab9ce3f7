#pragma once

namespace editors
{
    /** The chain's meter as the editors count it: a bar and a beat in quarter notes. */
    struct Meter
    {
        double bar = 4.0;
        double beat = 1.0;
    };

    /** The meter of "timeSig" (a row of the fixed meters from 1, clamped to the last), or at 0 the host's n/d:
        4/4 when either is below 1, the numerator held to 32, a beat of 1.5 for eighths in threes, else 4 / d. */
    Meter meterFor (int timeSig, int hostNumerator, int hostDenominator) noexcept;

    /** Sixteenth steps of a bar, at least 4. */
    int stepsPerBar (const Meter& meter) noexcept;

    /** Sixteenth steps of a beat, at least 1. */
    int stepsPerBeat (const Meter& meter) noexcept;
}
