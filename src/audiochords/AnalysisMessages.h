#pragma once

#include "AnalysisResult.h"

#include <juce_core/juce_core.h>

namespace audiochords
{

/** The localised message for a failed file analysis: "format" names the formats that can be read, every other
    code says that no chords were found. */
juce::String fileFailureMessage (const Result& result);

/** The localised message for a failed side-chain analysis, whatever its code. */
juce::String sideChainFailureMessage();

} // namespace audiochords
