#pragma once

#include <juce_core/juce_core.h>

/** Temporary: what the choice lists need of neighbours that are not merged yet. Each function goes when its
    neighbour lands; nothing outside ChoiceLists.cpp and ParameterLayout.cpp may use them. */
namespace standin
{
    juce::String localise (const char* source);

    struct ScopedEnglish
    {
        ScopedEnglish() = default;
    };

    juce::StringArray timeSignatureRows();
    juce::StringArray instrumentNames();
    juce::StringArray styleNames();
    juce::StringArray kitNames();
    juce::StringArray grooveNames();
}
