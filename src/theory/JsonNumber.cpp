/*
 * Reads loosely typed JSON values as int and takes absolute values, handling the cases an int
 * cannot hold.
 */
#include "JsonNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace theory
{
    int jsonInt (const juce::var& value) noexcept
    {
        const auto number = static_cast<double> (value);

        if (! std::isfinite (number))
            return 0;

        // Both limits are exact as doubles, so 3e9 becomes 2147483647 before the cast, which would
        // be undefined outside the range.
        constexpr auto lowest = static_cast<double> (std::numeric_limits<int>::min());
        constexpr auto highest = static_cast<double> (std::numeric_limits<int>::max());
        return static_cast<int> (std::clamp (std::trunc (number), lowest, highest));
    }

    int magnitude (int v) noexcept
    {
        return v == std::numeric_limits<int>::min() ? 0 : std::abs (v);
    }
}
