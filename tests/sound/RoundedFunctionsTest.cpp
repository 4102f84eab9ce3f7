#include <sound/sound.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
    /** Floats in the order of their values as consecutive integers, so that one float to the next is a step of 1. */
    std::int64_t orderOf (float x)
    {
        const auto bits = (std::int64_t) std::bit_cast<std::int32_t> (x);
        return bits < 0 ? (std::int64_t) std::numeric_limits<std::int32_t>::min() - bits : bits;
    }

    float floatAt (std::int64_t order)
    {
        const auto bits = order < 0 ? (std::int64_t) std::numeric_limits<std::int32_t>::min() - order : order;
        return std::bit_cast<float> ((std::int32_t) bits);
    }

    struct Agreement
    {
        int checked = 0, differing = 0, worstSteps = 0, wrongWhereDiffering = 0;
    };

    /** Every `stride`-th float from `from` to `to` through `ours` and `library`; where they differ, the long
        double result rounded to float tells whether ours is the correctly rounded one.
    */
    template <typename Ours, typename Library, typename Exact>
    Agreement compare (float from, float to, int stride, Ours ours, Library library, Exact exact)
    {
        Agreement a;
        for (auto order = orderOf (from); order < orderOf (to); order += stride)
        {
            const auto x = floatAt (order);
            const auto mine = ours (x), theirs = library (x);
            ++a.checked;

            if (std::bit_cast<std::uint32_t> (mine) != std::bit_cast<std::uint32_t> (theirs))
            {
                ++a.differing;
                a.worstSteps = std::max (a.worstSteps, (int) std::abs (orderOf (mine) - orderOf (theirs)));
                a.wrongWhereDiffering += mine != (float) exact ((long double) x) ? 1 : 0;
            }
        }
        return a;
    }
}

// Over the vibrato's whole cycle and the pitch range the engine uses, both agree with the C library's float
// functions to a rounding step, in all but a few arguments in a thousand exactly, and where they differ it is
// (but for a rare argument whose true value lies within 1e-16 of a float's halfway point) the library that is off
// the correctly rounded value.
TEST (RoundedFunctions, AgreeWithTheLibraryToARoundingStepAndRoundCorrectly)
{
    struct Case
    {
        const char* name;
        float from, to;
        float (*ours) (float);
        float (*library) (float);
        long double (*exact) (long double);
    };

    const Case cases[] {
        { "sin", -juce::MathConstants<float>::twoPi, 2.0f * juce::MathConstants<float>::twoPi,
          [] (float x) { return synth::rounded::sin (x); }, [] (float x) { return std::sin (x); },
          [] (long double x) { return sinl (x); } },
        { "exp2", -4.0f, 4.0f,
          [] (float y) { return synth::rounded::exp2 (y); }, [] (float y) { return std::exp2 (y); },
          [] (long double y) { return exp2l (y); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto a = compare (c.from, c.to, 211, c.ours, c.library, c.exact);
        EXPECT_GT (a.checked, 1000000);
        EXPECT_LE (a.worstSteps, 1);
        EXPECT_LT (a.differing, a.checked / 200);
        EXPECT_LE (a.wrongWhereDiffering, a.differing / 100);
    }
}

TEST (RoundedFunctions, ExactPointsAndTheEndsOfTheRange)
{
    EXPECT_EQ (synth::rounded::sin (0.0f), 0.0f);
    EXPECT_EQ (synth::rounded::sin (1.0e-30f), 1.0e-30f);
    EXPECT_EQ (synth::rounded::sin (juce::MathConstants<float>::halfPi), 1.0f);
    EXPECT_EQ (synth::rounded::sin (-juce::MathConstants<float>::halfPi), -1.0f);

    for (const int k : { -126, -20, -1, 0, 1, 12, 127 })
        EXPECT_EQ (synth::rounded::exp2 ((float) k), std::ldexp (1.0f, k)) << k;

    EXPECT_EQ (synth::rounded::exp2 (-1000.0f), std::ldexp (1.0f, -126));
    EXPECT_EQ (synth::rounded::exp2 (1000.0f), std::ldexp (1.0f, 127));
}
