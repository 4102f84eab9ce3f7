#pragma once

#include <juce_core/juce_core.h>

/** Temporary: what the choice lists need of the drum kits, which are not merged yet. Goes when drums::kitNames
    lands; nothing outside ChoiceLists.cpp may use it. */
namespace standin
{
    /** The seven kit names, localised. */
    juce::StringArray kitNames();
}
