#pragma once

#include "ParameterIds.h"

/** The choice lists of the host parameters, in the calling thread's language: the parameter layout builds them
    under an English override, the interface in its own language. */

/** localise ("Авто (из DAW)"), then the six fixed meters. */
juce::StringArray timeSignatureNames();

/** The five modes of the live melody input. */
juce::StringArray liveInputModeNames();

/** The 62 instrument names in row order. */
juce::StringArray soundNames();

/** The six melody rhythms. */
juce::StringArray melodyRhythmNames();

/** The four chord voicings. */
juce::StringArray voicingNames();

namespace ParameterIds
{
    /** The texts of a choice list in index order; empty for Choices::none. */
    juce::StringArray choiceTexts (Choices list);
}
