#include <audiochords/AudioChords.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

TEST (Fft, AgreesWithANaiveTransformOnRandomInput)
{
    juce::Random random (1234);

    for (const int n : { 2, 8, 512, 4096 })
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

TEST (Fft, ASineLandsInItsBin)
{
    constexpr int n = 512;
    std::vector<float> re (n), im (n, 0.0f);
    for (int i = 0; i < n; ++i)
        re[(size_t) i] = (float) std::cos (2.0 * juce::MathConstants<double>::pi * 10.0 * i / n);

    audiochords::fft (re.data(), im.data(), n);

    for (int k = 0; k < n / 2; ++k)
    {
        const auto magnitude = std::hypot (re[(size_t) k], im[(size_t) k]);
        EXPECT_NEAR (magnitude, k == 10 ? n / 2.0 : 0.0, 1e-2) << "bin " << k;
    }
}
