#pragma once

#include <theory/theory.h>

#include <juce_core/juce_core.h>

#include <vector>

/** The library button's caption: the category and place of the item last applied ("Тоска  3/12  ▾"), the user
    preset ("User: name  ▾"), or the invitation to choose. */
namespace librarycaption
{
    juce::String text (const std::vector<library::Entry>& entries, int position, const juce::File& openPreset);
}
