/*
 * Turns a cutoff and a damping into the three gains LowpassFilter::process applies.
 */
#include "LowpassFilter.h"

#include <juce_core/juce_core.h>

namespace synth
{
    LowpassCoefficients LowpassCoefficients::make (double cutoff, double k, double sampleRate, double lowestCutoff) noexcept
    {
        // Keeps the tangent's argument below π / 2: at 44100 Hz the cutoff stops at 19845.
        const auto fc = juce::jlimit (lowestCutoff, 0.45 * sampleRate, cutoff);
        const auto g = std::tan (juce::MathConstants<double>::pi * fc / sampleRate);
        const auto a1 = 1.0 / (1.0 + g * (g + k));
        const auto a2 = g * a1;
        return { (float) a1, (float) a2, (float) (g * a2) };
    }
}
