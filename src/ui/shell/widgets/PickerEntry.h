#pragma once

#include <juce_core/juce_core.h>

/** One entry of a searchable list. */
struct PickerEntry
{
    int id = 0;                 // handed back when the entry is picked
    juce::String text;          // visible, already localised
    juce::String group;         // the heading it belongs under; empty = none
    juce::String favouriteKey;  // stored when it is a favourite; empty = cannot be one
};
