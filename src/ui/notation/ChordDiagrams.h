#pragma once

#include "NotationSnapshot.h"
#include "guitar/Guitar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace cards
{
    /** The arrows of one card with variants, as last painted. */
    struct ShapeHit
    {
        juce::Rectangle<float> prevArea;
        juce::Rectangle<float> nextArea;
        juce::String key;
        int count = 0;
    };

    /** Reads the stored variant of a shape-choice key. */
    using ShapeChoice = std::function<int (const juce::String&)>;

    /** Paints one card per slot of the chain (guitar, or ukulele when asked) over a view of that size, and
        returns the arrow areas of the cards that show variants, in card order. */
    std::vector<ShapeHit> paintChordCards (juce::Graphics& g, const notation::NotationSnapshot& snapshot,
                                           float width, float height, bool ukulele, const ShapeChoice& choice);

    /** Paints a shape's diagram in a card at (x, y) of that width, the dots and barre in dotColour. */
    void paintDiagram (juce::Graphics& g, const guitar::Shape& shape, float x, float y, float cardW,
                       juce::Colour dotColour);
}
