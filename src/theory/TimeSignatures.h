#pragma once

#include <array>

namespace theory
{
    /** A fixed meter: bar and pulse length in quarter notes (a pulse of 1.5 makes it compound). */
    struct TimeSignature
    {
        const char* name;
        double beats;
        double beatUnit;
    };

    /** The fixed meters, in the order of the "timeSig" choices after the automatic one. */
    inline constexpr std::array<TimeSignature, 6> timeSignatures { {
        { "4/4", 4.0, 1.0 },
        { "3/4", 3.0, 1.0 },
        { "2/4", 2.0, 1.0 },
        { "5/4", 5.0, 1.0 },
        { "6/8", 3.0, 1.5 },
        { "12/8", 6.0, 1.5 },
    } };
}
