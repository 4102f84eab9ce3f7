/*
 * Converts between the plain values of the panel's controls and the text shown or typed for them,
 * and builds the keys that identify favourite list items. The readers take the leading number, so
 * text with its unit still attached parses, and they do not limit the range.
 */
#include "ControlValues.h"

#include <cmath>

namespace controlvalues
{
    juce::String unitPercentText (double value)
    {
        return juce::String ((int) std::lround (value * 100.0)) + "%";
    }

    double unitPercentValue (const juce::String& text)
    {
        return text.trim().getDoubleValue() / 100.0;
    }

    juce::String maximumPercentText (double value, double maximum)
    {
        if (maximum <= 0.0)
            return "0%";

        return juce::String ((int) std::lround (value * 100.0 / maximum)) + "%";
    }

    double maximumPercentValue (const juce::String& text, double maximum)
    {
        return (double) std::lround (text.trim().getDoubleValue() * maximum / 100.0);
    }

    juce::String tempoText (double value)
    {
        return juce::String ((int) std::lround (value)) + " BPM";
    }

    double tempoValue (const juce::String& text)
    {
        // Whole beats only: "98.6" gives 98.
        return (double) text.trim().getIntValue();
    }

    // Favourites start at item id 1 or 2 depending on the list, yet the three sound lists share
    // one numbering: chord item 5 and bass item 6 both give "sound:4".
    juce::String favouriteKey (FavouriteList list, int n, int numBuiltInStyles)
    {
        switch (list)
        {
            case FavouriteList::chordSound:
            case FavouriteList::melodySound: return n >= 1 ? "sound:" + juce::String (n - 1) : juce::String();
            case FavouriteList::bassSound:   return n < 2 ? juce::String() : "sound:" + juce::String (n - 2);
            case FavouriteList::style:
                return (n < 1 || n > numBuiltInStyles) ? juce::String() : "style:" + juce::String (n - 1);
            case FavouriteList::bassStyle:   return n < 2 ? juce::String() : "bass:" + juce::String (n - 2);
            case FavouriteList::drumStyle:   return n < 2 ? juce::String() : "drums:" + juce::String (n - 2);
        }

        return {};
    }
}
