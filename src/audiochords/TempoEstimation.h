#pragma once

#include "ChromaFrames.h"
#include "Hints.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace audiochords
{

/** The words of a file name: "-.()[]" become separators like space and underscore; consecutive separators give
    empty tokens. */
juce::StringArray nameTokens (const juce::String& name);

/** The first token that reads as a tempo from 60 to 200 BPM ("128bpm", a bare "90"), else 0. */
double tempoFromName (const juce::StringArray& tokens);

/** Sorts peak lags by their combined autocorrelation (indexed by lag), largest first. Lags of exactly equal value
    may come in any order. */
void sortPeaksByValue (std::vector<int>& lags, const std::vector<double>& valuesByLag);

/** The beat period in onset frames that the tempo model prefers among up to six autocorrelation peaks, or the
    half-second default when the envelope gives no estimate. */
double estimateTempo (const std::vector<float>& onset, double sampleRate, const ChromaFrames& chroma);

/** The tempo stage's decision. */
struct TempoChoice
{
    double tempo = 120.0;   // BPM, not rounded
    double nameTempo = 0.0; // the tempo the name gave, 0 for none
    double lag = 0.0;       // onset frames per beat of the estimate; the default when none was made
};

/** The name's tempo wins over the hint, which wins over the estimate; the estimate runs only when neither gives
    one. */
TempoChoice chooseTempo (const juce::StringArray& tokens, const Hints& hints, const std::vector<float>& onset,
                         double sampleRate, const ChromaFrames& chroma);

} // namespace audiochords
