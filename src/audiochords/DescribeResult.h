#pragma once

#include "AnalysisResult.h"

#include <theory/theory.h>

#include <juce_core/juce_core.h>

namespace audiochords
{

/** The length of a chain in whole bars: the sum of its slot lengths rounded half to even (2.5 -> 2), 0 for an
    empty chain. Result::bars and the summary text both use it, so they never disagree. */
int chainBars (const theory::Progression& chain) noexcept;

/** One line for the chain in the result's key: the chord symbols separated by two blanks, then two blanks and
    the length in parentheses, "(4 тактов)" with the unit localised. The slots' own key changes are not
    considered. */
juce::String describeResult (const Result& result, const theory::Progression& chain);

} // namespace audiochords
