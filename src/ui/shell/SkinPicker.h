#pragma once

#include "Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

/** The panel over the whole main panel that the header's skin button opens: a tile per skin with a miniature of
    its look, the six colours of the custom skin and the window-size buttons. It changes nothing itself; every
    click goes out through one of its three functions. */
class SkinPicker : public juce::Component
{
public:
    /** One tile's colours and shapes, copied from the palette right after that skin was applied. */
    struct Preview
    {
        juce::Colour background, cardFillTop, cardFillBottom, headerFill, control, text, border, cardOutline,
                     accent, accentBase;
        std::array<juce::Colour, 4> chordAccents;
        float outlineWidth = 0.0f, cardRadius = 0.0f;
        int backdropStyle = 0;
        bool sketch = false;
    };

    /** A skin's preview from its palette. */
    static Preview previewOf (const skin::Palette& palette);

    /** Where everything sits for a picker of the given size and tile count. */
    struct Geometry
    {
        Geometry (int width, int height, int tileCount);

        int rows = 0, panelHeight = 0, left = 0, top = 0, centreX = 0, tileCount = 0;

        juce::Rectangle<int> panel() const;
        juce::Rectangle<int> closeBox() const;
        juce::Rectangle<int> tile (int index) const;
        juce::Rectangle<int> customCaption() const;
        juce::Rectangle<int> customSlot (int slot) const;
        juce::Rectangle<int> sizeButton (int button) const;
        juce::Rectangle<int> sizeCaption() const;

        /** The tile, custom slot or size button under a point, −1 when none. */
        int tileAt (juce::Point<int>) const;
        int slotAt (juce::Point<int>) const;
        int sizeButtonAt (juce::Point<int>) const;
    };

    static constexpr int numSizeButtons = 7;

    /** The scale size button j stands for: 0 (fit to the screen) for button 0, else 0.7 .. 1.2. */
    static float scaleOfButton (int button) noexcept;

    /** The size button shown selected for a scale (never the fit-to-screen one), −1 when none. */
    static int selectedSizeButton (float scale) noexcept;

    SkinPicker();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;

    std::function<void (int)> onSkin;
    std::function<void (int, juce::Rectangle<int>)> onCustomColour;
    std::function<void (float)> onScale;
    float currentScale = 1.0f;
    std::vector<Preview> previews;
    std::array<juce::String, 16> names;
    int hoveredSlot = -1, hoveredTile = -1, hoveredScale = -1;
    bool closeHovered = false;

private:
    Geometry geometry() const;
    void paintTile (juce::Graphics&, const Geometry&, int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinPicker)
};
