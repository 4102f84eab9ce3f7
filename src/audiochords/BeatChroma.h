#pragma once

#include "ChromaFrames.h"

#include <vector>

namespace audiochords
{

/** The chroma summed over each beat interval (beat time i to beat time i + 1), with the silence verdict and the
    active range that the chord stages number their beats from. */
struct BeatChroma
{
    std::vector<Chroma> treble; // per interval: sum of the treble chromas of its frames
    std::vector<Chroma> bass;   // per interval: sum of the bass chromas of its frames
    std::vector<float> energy;  // per interval: sum of its 12 treble values
    int first = 0;              // first interval whose energy reaches 15 % of the largest
    int last = -1;              // last such interval, never below first; -1 while silent
    bool silent = true;         // no interval carries chroma energy: the analysis stops

    int size() const noexcept { return (int) energy.size(); }

    /** Intervals of the active range, first..last. */
    int activeCount() const noexcept { return silent ? 0 : last - first + 1; }
};

} // namespace audiochords
