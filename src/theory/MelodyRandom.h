#pragma once

#include <algorithm>
#include <cstdint>

namespace melody
{
    /** The composer's random generator: a 64-bit linear congruential state with fixed integer arithmetic,
        so that a seed gives the same draws in every build. */
    class MelodyRandom
    {
    public:
        explicit MelodyRandom (int seed) noexcept
            : state ((std::uint64_t) ((std::int64_t) seed * 7919 + 17))
        {
        }

        /** Advances the state and returns its bits 16..47. */
        std::uint32_t nextBits() noexcept
        {
            state = state * 25214903917ull + 11u;
            return (std::uint32_t) (state >> 16);
        }

        /** A number in 0..0.9999999 (single precision). */
        float nextFloat() noexcept
        {
            constexpr float twoToMinus32 = 1.0f / 4294967296.0f;
            return std::min (0.9999999f, (float) nextBits() * twoToMinus32);
        }

        /** An integer 0..4. */
        int nextFive() noexcept
        {
            return (int) (((std::uint64_t) nextBits() * 5u) >> 32);
        }

        std::uint64_t currentState() const noexcept    { return state; }

    private:
        std::uint64_t state;
    };
}
