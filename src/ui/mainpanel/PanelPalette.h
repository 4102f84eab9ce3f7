#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The skin roles the main panel paints with, taken from the applied skin. */
struct PanelPalette
{
    juce::Colour window, raised, text, textDim, accent, cardBorder, cardTop, cardBottom, cardRaised, heading, icon;
    std::array<juce::Colour, 4> accents;
    bool lightTheme = false, sketch = false, cardShadow = false, capsCaptions = false;
    float cardRadius = 12.0f, smallRadius = 7.0f, cardBorderWidth = 0.0f;
    /** Main-card style, card style, title style, backdrop style. */
    std::array<int, 4> styles {};
    int skinIndex = 0;

    /** [message thread] The roles of the skin applied last. */
    static PanelPalette current();
};
