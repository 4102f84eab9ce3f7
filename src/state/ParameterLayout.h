#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The 54 host parameters in layout order, named in English whatever the interface language: the calling
    thread's language override is English while they are built and restored afterwards. */
juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout();
