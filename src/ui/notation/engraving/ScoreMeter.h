#pragma once

namespace notation
{
    /** The meter the score is written in and the time signature it prints. */
    struct ScoreMeter
    {
        double bar = 4.0;       // quarter notes
        double beat = 1.0;      // quarter notes; 1.5 in compound time
        bool compound = false;
        int numerator = 4;      // printed
        int denominator = 4;
        int ticksPerBar = 96;
        int beatTicks = 24;
    };

    /** The meter of the "timeSig" choice (1.. a fixed row), or of the host's n/d when the choice is 0. Host
        meters that the score cannot write (n or d below 1 or above 64, or fewer than 3 ticks to the bar) are
        taken as 4/4; a host meter prints as the host reports it. */
    ScoreMeter scoreMeter (int timeSigChoice, int hostNumerator, int hostDenominator) noexcept;

    /** Ticks of the whole chain and the bars they fill. */
    struct ScoreTicks
    {
        int ticksPerBar = 96;
        int beatTicks = 24;
        int totalTicks = 0;
        int bars = 0;
    };

    /** The ticks of a chain of the given length in bars; the last bar may be partial. */
    ScoreTicks scoreTicks (const ScoreMeter& meter, double chainBars) noexcept;
}
