#pragma once

#include "PanelLayout.h"
#include "PanelPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The main panel's own drawing (everything that is not a child), as functions of the layout and the palette. */
namespace panelpainter
{
    /** What a paint of the panel depends on besides the layout and the palette. */
    struct PaintState
    {
        int width = 1680, height = 860;
        bool advanced = false, standalone = false;
        int folded = 0;
        int viewIndex = 0;
        /** Right edge of the key-change hint when it shows, else 0. */
        int keyHintRight = 0;
        /** Left edges that limit the card titles (0 = none). */
        int drumsTitleLimit = 0, melodyTitleLimit = 0, keyboardTitleLimit = 0;
    };

    /** The whole panel, in painting order. */
    void paintPanel (juce::Graphics& g, const panellayout::Layout& layout, const PanelPalette& palette,
                     const PaintState& state);

    void paintCard (juce::Graphics& g, const PanelPalette& palette, juce::Rectangle<int> box, bool raised);

    /** One card title; foldBit 0 draws no fold marker, limitX 0 no limit. */
    void drawCardHeader (juce::Graphics& g, const PanelPalette& palette, juce::Rectangle<int> box,
                         const char* title, int foldBit, bool folded, int limitX);

    void paintBlob (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour);
    void paintGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour);
    void paintStar (juce::Graphics& g, juce::Point<float> centre, float outerRadius, juce::Colour fill,
                    juce::Colour outline, float outlineWidth);

    /** The product's mark, on a 46-unit grid scaled to the square. */
    void drawLogoMark (juce::Graphics& g, juce::Rectangle<float> square);

    /** The header's two icon buttons. */
    void paintSkinIcon (juce::Graphics& g, juce::Point<float> centre, const PanelPalette& palette, bool highlighted);
    void paintGearIcon (juce::Graphics& g, juce::Point<float> centre, const PanelPalette& palette, bool highlighted);

    /** The perceived brightness, 0 to 1. */
    float brightness (juce::Colour colour) noexcept;
}
