#pragma once

#include <array>

namespace audiochords
{

/** One feature of the tempo model: its mean and spread over the training songs, and its weight in the score. */
struct TempoFeatureWeight
{
    double mean;
    double spread;
    double weight;
};

inline constexpr int numTempoFeatures = 18;

/** The pre-trained linear tempo model: score = sum of weight * (feature - mean) / spread. */
extern const std::array<TempoFeatureWeight, numTempoFeatures> tempoModel;

} // namespace audiochords
