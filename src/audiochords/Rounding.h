#pragma once

#include <cmath>

namespace audiochords
{

/** Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
    Exact: does not depend on the floating-point rounding mode. */
inline int roundHalfEven (double x) noexcept
{
    const auto lower = std::floor (x);
    const auto diff = x - lower;
    auto result = lower;

    if (diff > 0.5)
        result = lower + 1.0;
    else if (diff == 0.5)
        result = std::fmod (lower, 2.0) == 0.0 ? lower : lower + 1.0;

    return static_cast<int> (result);
}

/** Rounds to the nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3). */
inline int roundHalfAway (double x) noexcept
{
    return static_cast<int> (std::lround (x));
}

} // namespace audiochords
