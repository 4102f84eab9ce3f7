#pragma once

#include "AnalysisResult.h"
#include "Hints.h"

#include <atomic>
#include <vector>

namespace audiochords
{

/** Finds the key, tempo, chords and repeated parts of a mono signal at sampleRate (normally about 11,025 Hz).
    Takes the samples by value because the analysis lengthens its copy. The int has no effect. A pure
    computation: safe on any thread, several at a time. A raised cancel flag, polled between the stages, ends it
    with errors::cancelled. */
Result analyseSamples (std::vector<float> samples, double sampleRate, const Hints& hints, int unused = 0,
                       const std::atomic<bool>* cancelled = nullptr);

} // namespace audiochords
