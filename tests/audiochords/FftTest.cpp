/*
 * Holds the in-place FFT against three references: a direct double-precision transform, a float
 * butterfly loop that must match exactly, and a cosine whose spectrum is known. Real and imaginary
 * parts live in separate arrays that the transform overwrites, so expected values are computed, or
 * the input copied, before each call. The sizes are powers of two, and the output is not scaled by
 * the length.
 */
#include <audiochords/audiochords.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

TEST (Fft, AgreesWithANaiveTransformOnRandomInput)
{
    // A fixed seed gives the same input on each run.
    juce::Random random (1234);

    for (const int n : { 2, 8, 512, 1024 })
    {
        SCOPED_TRACE (n);

        std::vector<float> re ((size_t) n), im ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            re[(size_t) i] = random.nextFloat() * 2.0f - 1.0f;
            im[(size_t) i] = random.nextFloat() * 2.0f - 1.0f;
        }

        std::vector<std::complex<double>> expected ((size_t) n);
        for (int k = 0; k < n; ++k)
        {
            std::complex<double> sum;
            for (int t = 0; t < n; ++t)
            {
                // Reducing k * t modulo n keeps the angle within one turn, where sine and cosine
                // lose no accuracy to a large argument. For n = 8, k = 3, t = 5 the product 15
                // becomes 7.
                const double angle = -2.0 * juce::MathConstants<double>::pi * (double) ((long long) k * t % n) / n;
                sum += std::complex<double> (re[(size_t) t], im[(size_t) t]) * std::polar (1.0, angle);
            }
            expected[(size_t) k] = sum;
        }

        audiochords::fft (re.data(), im.data(), n);

        // The twiddle factors accumulate float rounding, so the tolerance grows with the size.
        const double tolerance = 1e-5 * n;
        for (int k = 0; k < n; ++k)
        {
            EXPECT_NEAR (re[(size_t) k], expected[(size_t) k].real(), tolerance) << "bin " << k;
            EXPECT_NEAR (im[(size_t) k], expected[(size_t) k].imag(), tolerance) << "bin " << k;
        }
    }
}

TEST (Fft, TwiddlesAccumulateLikeTheButterflyRecurrence)
{
    // The transform keeps its twiddle factors in tables for speed; they must be the very floats that advancing
    // w = w * step through each block gives, so that every analysis is the same bit for bit.
    const auto reference = [] (std::vector<float>& re, std::vector<float>& im)
    {
        const int n = (int) re.size();
        // Reorders the input by reversed index bits. j counts with the carry running down from the
        // top bit: for n = 8 it goes 4, 2, 6, 1. Swapping only when i < j handles each pair once;
        // otherwise a second swap would undo the first.
        for (int i = 1, j = 0; i < n; ++i)
        {
            int bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
            {
                std::swap (re[(size_t) i], re[(size_t) j]);
                std::swap (im[(size_t) i], im[(size_t) j]);
            }
        }

        for (int len = 2; len <= n; len <<= 1)
        {
            const double theta = -2.0 * juce::MathConstants<double>::pi / len;
            // The step is computed in double and rounded to float once per stage; rounding
            // elsewhere would change the last bits.
            const auto cosStep = (float) std::cos (theta), sinStep = (float) std::sin (theta);

            for (int s = 0; s < n; s += len)
            {
                // Each block restarts at 1, so all blocks of a stage use identical factors, which
                // is what lets one table serve them.
                float wr = 1.0f, wi = 0.0f;
                for (int j = 0; j < len / 2; ++j)
                {
                    const auto a = (size_t) (s + j), b = (size_t) (s + j + len / 2);
                    const float vr = wr * re[b] - wi * im[b];
                    const float vi = wr * im[b] + wi * re[b];
                    re[b] = re[a] - vr;
                    im[b] = im[a] - vi;
                    re[a] = re[a] + vr;
                    im[a] = im[a] + vi;
                    // wi still needs the old wr, so the new value waits in nr.
                    const float nr = wr * cosStep - wi * sinStep;
                    wi = wr * sinStep + wi * cosStep;
                    wr = nr;
                }
            }
        }
    };

    juce::Random random (99);

    for (const int n : { 4, 512, 4096 })
    {
        std::vector<float> re ((size_t) n), im ((size_t) n, 0.0f);
        for (auto& value : re)
            value = random.nextFloat() - 0.5f;

        auto expectedRe = re, expectedIm = im;
        reference (expectedRe, expectedIm);
        audiochords::fft (re.data(), im.data(), n);

        // Exact equality on purpose: a tolerance would hide a factor that differs in its last bit.
        EXPECT_EQ (re, expectedRe) << n;
        EXPECT_EQ (im, expectedIm) << n;
    }
}

TEST (Fft, ASineLandsInItsBin)
{
    constexpr int n = 512;
    std::vector<float> re (n), im (n, 0.0f);
    for (int i = 0; i < n; ++i)
        re[(size_t) i] = (float) std::cos (2.0 * juce::MathConstants<double>::pi * 10.0 * i / n);

    audiochords::fft (re.data(), im.data(), n);

    // A real cosine splits its energy between bins 10 and 502, each with n / 2 = 256, so the lower
    // half shows a single peak.
    for (int k = 0; k < n / 2; ++k)
    {
        const auto magnitude = std::hypot (re[(size_t) k], im[(size_t) k]);
        EXPECT_NEAR (magnitude, k == 10 ? n / 2.0 : 0.0, 1e-2) << "bin " << k;
    }
}
