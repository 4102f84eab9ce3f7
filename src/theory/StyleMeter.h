#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

namespace styles
{
    /** The meters that styles are written in; any other meter text reads as 4/4. */
    enum class StyleMeter
    {
        fourFour,
        threeFour,
        sixEight
    };

    /** Exact, case-sensitive match of "3/4" and "6/8"; everything else is 4/4. */
    inline StyleMeter styleMeterOf (juce::StringRef text) noexcept
    {
        if (std::strcmp (text.text.getAddress(), "3/4") == 0)
            return StyleMeter::threeFour;

        if (std::strcmp (text.text.getAddress(), "6/8") == 0)
            return StyleMeter::sixEight;

        return StyleMeter::fourFour;
    }

    /** Bar length in quarter notes: 4, or 3 for 3/4 and 6/8. */
    constexpr double barLengthOf (StyleMeter meter) noexcept
    {
        return meter == StyleMeter::fourFour ? 4.0 : 3.0;
    }

    /** Pulse length in quarter notes: 1.5 for 6/8, else 1. */
    constexpr double beatUnitOf (StyleMeter meter) noexcept
    {
        return meter == StyleMeter::sixEight ? 1.5 : 1.0;
    }
}
