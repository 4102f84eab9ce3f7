#pragma once

#include <array>

namespace audiochords
{

/** The learned weights of one interval above a candidate tonic. */
struct KeyWeight
{
    float trebleMajor;
    float trebleMinor;
    float bassMajor;
    float bassMinor;
};

/** Weights by interval 0..11 semitones above the tonic. */
extern const std::array<KeyWeight, 12> keyWeights;

/** Added to every minor key's score. */
inline constexpr float minorKeyBias = 1.2311f;

} // namespace audiochords
