#pragma once

#include <juce_core/juce_core.h>

namespace theory
{
    /** The framework's JSON parser, behind a nesting limit: the parser recurses once per bracket, so a text
        nested deeper than any of our files (a crafted state or file) is refused as void before it can exhaust
        the stack. */
    juce::var parseJson (const juce::String& text);
}
