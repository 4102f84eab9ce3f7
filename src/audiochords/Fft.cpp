#include "Fft.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <utility>

namespace audiochords
{

void fft (float* re, float* im, int n) noexcept
{
    jassert (n >= 2 && juce::isPowerOfTwo (n));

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
        {
            std::swap (re[i], re[j]);
            std::swap (im[i], im[j]);
        }
    }

    for (int len = 2; len <= n; len <<= 1)
    {
        const double theta = -2.0 * juce::MathConstants<double>::pi / (double) len;
        const auto stepRe = (float) std::cos (theta);
        const auto stepIm = (float) std::sin (theta);
        const int half = len / 2;

        for (int s = 0; s < n; s += len)
        {
            float wRe = 1.0f;
            float wIm = 0.0f;

            for (int j = 0; j < half; ++j)
            {
                const int a = s + j;
                const int b = a + half;
                const float vRe = wRe * re[b] - wIm * im[b];
                const float vIm = wRe * im[b] + wIm * re[b];
                re[b] = re[a] - vRe;
                im[b] = im[a] - vIm;
                re[a] = re[a] + vRe;
                im[a] = im[a] + vIm;

                const float nextRe = wRe * stepRe - wIm * stepIm;
                wIm = wRe * stepIm + wIm * stepRe;
                wRe = nextRe;
            }
        }
    }
}

} // namespace audiochords
