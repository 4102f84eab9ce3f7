#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace synth::rounded
{
    /** sin and exp2 of a float, worked out in double and rounded to float once. The double result lies within
        about 1e-16 of the true value, so the float is the correctly rounded one but where the true value lies that
        close to the middle between two floats; the C library's float functions are correct to within a rounding
        step too, and the two agree but in about one argument in a thousand, by one step. Unlike the library's,
        these are plain arithmetic without calls or branches, so that loops over them vectorise.
    */
    namespace detail
    {
        constexpr auto roundingShift = 6755399441055744.0; // 1.5 · 2^52: adding and taking it away rounds to an integer
    }

    /** sin (r) in double for |r| ≤ π / 2 by its Taylor polynomial to r^21 (the terms left out are below 2e-18),
        without calls or branches: the double sine that sin() below rounds, also the subtractive engine's vibrato.
    */
    inline double sinWithinHalfPi (double r) noexcept
    {
        const auto r2 = r * r;
        auto s = -1.0 / 51090942171709440000.0;
        s = s * r2 + 1.0 / 121645100408832000.0;
        s = s * r2 - 1.0 / 355687428096000.0;
        s = s * r2 + 1.0 / 1307674368000.0;
        s = s * r2 - 1.0 / 6227020800.0;
        s = s * r2 + 1.0 / 39916800.0;
        s = s * r2 - 1.0 / 362880.0;
        s = s * r2 + 1.0 / 5040.0;
        s = s * r2 - 1.0 / 120.0;
        s = s * r2 + 1.0 / 6.0;
        return r - (s * r2) * r;
    }

    /** sin (x) for |x| ≤ 8 π. */
    inline float sin (float x) noexcept
    {
        // r = x − q · π, with π in two parts, the first with its last 30 bits zero so that q times it is exact;
        // sin x = ±sin r, negative for odd q.
        constexpr auto piHigh = 3.1415926534682512;
        constexpr auto piLow = 1.2154201013012384e-10;
        const auto xd = (double) x;
        const auto q = (xd * 0.31830988618379067 + detail::roundingShift) - detail::roundingShift;
        const auto r = (xd - q * piHigh) - q * piLow;
        const auto odd = q - 2.0 * ((q * 0.5 + detail::roundingShift) - detail::roundingShift) != 0.0;
        const auto v = sinWithinHalfPi (r);
        return (float) (odd ? -v : v);
    }

    /** 2^y for every float y whose power is a normal float; others are held to the nearest such. */
    inline float exp2 (float y) noexcept
    {
        const auto yd = std::min (127.0, std::max (-126.0, (double) y));
        const auto shifted = yd + detail::roundingShift;
        const auto k = shifted - detail::roundingShift;
        const auto t = (yd - k) * 0.69314718055994531; // |t| ≤ ln 2 / 2

        auto e = 1.0 / 6227020800.0;
        e = e * t + 1.0 / 479001600.0;
        e = e * t + 1.0 / 39916800.0;
        e = e * t + 1.0 / 3628800.0;
        e = e * t + 1.0 / 362880.0;
        e = e * t + 1.0 / 40320.0;
        e = e * t + 1.0 / 5040.0;
        e = e * t + 1.0 / 720.0;
        e = e * t + 1.0 / 120.0;
        e = e * t + 1.0 / 24.0;
        e = e * t + 1.0 / 6.0;
        e = e * t + 0.5;
        e = e * t + 1.0;
        e = e * t + 1.0;

        // 2^k from k's bits in the shifted sum, whose low mantissa bits hold k (in two's complement for k < 0).
        const auto kBits = std::bit_cast<std::uint64_t> (shifted) - std::bit_cast<std::uint64_t> (detail::roundingShift);
        const auto scale = std::bit_cast<double> ((kBits + 1023u) << 52);
        return (float) (e * scale);
    }
}
