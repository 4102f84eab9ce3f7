#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace drums
{
    /** Rate of every synthesised and kit sound. */
    constexpr double kitSampleRate = 44100.0;

    /** The noise source of the recipes: advances the seed (a linear congruential step) and returns a value
        in [-1, 1).
    */
    float nextNoise (std::uint32_t& seed) noexcept;

    /** [loader thread] One deterministic mono drum sound at 44,100 Hz: machine 909 or any other number for
        the 808 flavour, piece 0-16, layer 0-2, round robin 0-1 (out-of-range values are clamped). Never empty.
    */
    std::vector<float> synthesise (int machine, int piece, int layer, int roundRobin);

    /** Metallic noise of hi-hats, cymbals and tambourine: six detuned squares plus noise, decaying, then
        high-passed twice.
    */
    std::vector<float> metallic (int length, double tune, double decay, double cutoff, float level, std::uint32_t seed);

    /** Resamples every channel in place by 2^(semitones/12): up shortens, down lengthens (at least 1 frame). */
    void pitchShift (juce::AudioBuffer<float>& buffer, double semitones);

    /** One-pole filters at 44,100 Hz, run in place from a zero state. */
    void highPass (float* data, int length, double cutoff) noexcept;
    void lowPass (float* data, int length, double cutoff) noexcept;
}
