#pragma once

#include "AnalysisResult.h"
#include "ChromaFrames.h"

#include <juce_core/juce_core.h>

#include <array>

namespace audiochords
{

/** Scores of the 24 keys, index mode * 12 + tonic (mode 0 major, 1 minor). */
using KeyScores = std::array<double, 24>;

/** Compares the mean treble and bass profiles of the loud chroma frames with the key weights. Writes the best key
    and mode into the result when any frame is loud, and returns all 24 scores (all 0 when none is). Equal scores
    keep the lower tonic, and major before minor. */
KeyScores estimateKey (const ChromaFrames& frames, Result& result);

/** Sets the result's key and mode from the first name token that is a key name ("Am", "F#", "Ebmaj", "bbm";
    a bare "a" never counts) and returns true; otherwise changes nothing and returns false. */
bool keyFromName (const juce::StringArray& tokens, Result& result);

} // namespace audiochords
