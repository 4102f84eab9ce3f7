#include "Fft.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace audiochords
{

namespace
{
    // The bit-reversal pairs and, for every stage, the twiddle factors exactly as the butterfly recurrence
    // w = w * step produces them inside one block (each block restarts at w = 1, so every block of a stage sees
    // the same sequence). Holding them in a table gives the same values while freeing the butterflies from the
    // recurrence's serial dependency.
    struct Tables
    {
        std::vector<std::pair<int, int>> swaps;
        std::vector<float> twiddleRe, twiddleIm; // stage of length len starts at len / 2 - 1

        explicit Tables (int n)
        {
            int bits = 0;
            while ((1 << bits) < n)
                ++bits;

            for (int i = 1; i < n; ++i)
            {
                int j = 0;
                for (int b = 0; b < bits; ++b)
                    if ((i >> b) & 1)
                        j |= 1 << (bits - 1 - b);

                if (i < j)
                    swaps.emplace_back (i, j);
            }

            twiddleRe.resize ((size_t) std::max (1, n - 1));
            twiddleIm.resize ((size_t) std::max (1, n - 1));

            for (int len = 2; len <= n; len <<= 1)
            {
                const double theta = -2.0 * juce::MathConstants<double>::pi / (double) len;
                const auto stepRe = (float) std::cos (theta);
                const auto stepIm = (float) std::sin (theta);

                float wRe = 1.0f;
                float wIm = 0.0f;
                const auto offset = (size_t) (len / 2 - 1);

                for (int j = 0; j < len / 2; ++j)
                {
                    twiddleRe[offset + (size_t) j] = wRe;
                    twiddleIm[offset + (size_t) j] = wIm;

                    const float nextRe = wRe * stepRe - wIm * stepIm;
                    wIm = wRe * stepIm + wIm * stepRe;
                    wRe = nextRe;
                }
            }
        }
    };

    constexpr int maxBits = 16;

    // Built once per size and process, safely when analyses start together; read-only afterwards.
    const Tables& tablesFor (int n)
    {
        static std::array<std::once_flag, maxBits + 1> once;
        static std::array<std::unique_ptr<Tables>, maxBits + 1> tables;

        int bits = 0;
        while ((1 << bits) < n)
            ++bits;

        std::call_once (once[(size_t) bits], [n, bits] { tables[(size_t) bits] = std::make_unique<Tables> (n); });
        return *tables[(size_t) bits];
    }

    void butterflies (float* re, float* im, int n, const Tables& tables) noexcept
    {
        for (const auto& [i, j] : tables.swaps)
        {
            std::swap (re[i], re[j]);
            std::swap (im[i], im[j]);
        }

        for (int len = 2; len <= n; len <<= 1)
        {
            const int half = len / 2;
            const float* wRe = tables.twiddleRe.data() + (half - 1);
            const float* wIm = tables.twiddleIm.data() + (half - 1);

            for (int s = 0; s < n; s += len)
            {
                float* aRe = re + s;
                float* aIm = im + s;
                float* bRe = re + s + half;
                float* bIm = im + s + half;

                for (int j = 0; j < half; ++j)
                {
                    const float vRe = wRe[j] * bRe[j] - wIm[j] * bIm[j];
                    const float vIm = wRe[j] * bIm[j] + wIm[j] * bRe[j];
                    bRe[j] = aRe[j] - vRe;
                    bIm[j] = aIm[j] - vIm;
                    aRe[j] = aRe[j] + vRe;
                    aIm[j] = aIm[j] + vIm;
                }
            }
        }
    }
}

void fft (float* re, float* im, int n) noexcept
{
    jassert (n >= 2 && n <= (1 << maxBits) && juce::isPowerOfTwo (n));
    butterflies (re, im, n, tablesFor (n));
}

} // namespace audiochords
