#pragma once

#include <array>
#include <vector>

namespace audiochords
{

/** Twelve values, one per pitch class, 0 = C. */
using Chroma = std::array<float, 12>;

/** The chroma frames of the front end: every 512 samples a treble and a bass chroma (raw salience sums) with
    the frame's centre time. The three vectors are parallel. */
struct ChromaFrames
{
    std::vector<Chroma> treble;
    std::vector<Chroma> bass;
    std::vector<double> times; // seconds, ascending

    int size() const noexcept { return (int) times.size(); }
};

} // namespace audiochords
