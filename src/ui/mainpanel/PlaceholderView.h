#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Stands where a view or an overlay of the panel goes until that view is built: it keeps its bounds and its
    visibility as the panel sets them, and takes no clicks. */
class PlaceholderView : public juce::Component
{
public:
    explicit PlaceholderView (const juce::String& name)
        : juce::Component (name)
    {
        setInterceptsMouseClicks (false, false);
    }
};
