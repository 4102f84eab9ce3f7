#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The value texts, favourite keys and list groupings of the panel's bound controls, as pure functions. */
namespace controlvalues
{
    /** "25%" for 0.25 (unit-range parameters). */
    juce::String unitPercentText (double value);
    /** The typed number ÷ 100. */
    double unitPercentValue (const juce::String& text);

    /** Percentage of the slider's maximum, "100%" for 127 of 127. */
    juce::String maximumPercentText (double value, double maximum);
    /** The typed number × maximum ÷ 100, to the nearest whole number, halves away from zero ("50" → 64). */
    double maximumPercentValue (const juce::String& text, double maximum);

    /** "120 BPM". */
    juce::String tempoText (double value);
    double tempoValue (const juce::String& text);

    /** The combos whose items can be favourites. */
    enum class FavouriteList
    {
        chordSound,
        melodySound,
        bassSound,
        style,
        bassStyle,
        drumStyle
    };

    /** The favourite key of an item id; empty when the item cannot be a favourite. numBuiltInStyles bounds the
        style list's favourites. */
    juce::String favouriteKey (FavouriteList list, int itemId, int numBuiltInStyles);

    /** One heading of the sound lists with its instrument rows. */
    struct SoundCategory
    {
        const char* heading; // UTF-8 source text
        std::vector<int> rows;
    };

    /** The eight headings of the sound lists, built on first use. */
    const std::vector<SoundCategory>& soundCategories();
}
