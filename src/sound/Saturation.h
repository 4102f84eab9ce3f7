#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace synth
{
    /** tanh through one exp: within 2e-7 of std::tanh everywhere, several times cheaper than the C library's, and
        exactly ±1 for large inputs (an overflowing exp gives 1, an underflowing one −1).
    */
    inline float saturate (float x) noexcept
    {
        return 1.0f - 2.0f / (std::exp (2.0f * x) + 1.0f);
    }

    namespace detail
    {
        /** e^y for |y| ≤ 20 in plain arithmetic (no call, no branch), so that loops over it vectorise: the nearest
            power of two by the 1.5 · 2^23 rounding trick, the rest through a degree-7 Taylor polynomial on
            |r| ≤ ln 2 / 2 (relative error below 1e-8 before rounding).
        */
        inline float expWithinTwenty (float y) noexcept
        {
            constexpr auto roundingShift = 12582912.0f; // 1.5 · 2^23: adding and taking it away rounds to an integer
            const auto k = (y * 1.44269504f + roundingShift) - roundingShift;

            // ln 2 in two parts, the first exact in few bits, so that k · ln2High is exact.
            const auto r = (y - k * 0.693359375f) + k * 2.12194440e-4f;

            auto e = 1.0f / 5040.0f;
            e = e * r + 1.0f / 720.0f;
            e = e * r + 1.0f / 120.0f;
            e = e * r + 1.0f / 24.0f;
            e = e * r + 1.0f / 6.0f;
            e = e * r + 0.5f;
            e = e * r + 1.0f;
            e = e * r + 1.0f;

            const auto scale = std::bit_cast<float> ((std::int32_t) ((std::uint32_t) ((std::int32_t) k + 127) << 23));
            return e * scale;
        }
    }

    /** saturate() in a form loops vectorise: within 2e-7 of std::tanh, exactly ±1 from |x| ≥ 10 on (where tanh
        rounds to ±1 in float anyway).
    */
    inline float saturateInLoop (float x) noexcept
    {
        const auto y = std::min (20.0f, std::max (-20.0f, 2.0f * x));
        return 1.0f - 2.0f / (detail::expWithinTwenty (y) + 1.0f);
    }
}
