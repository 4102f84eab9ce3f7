#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's sizing rules as plain values: base height, size limits, the scale that fits a display, the
    requested scale capped by it, and the transform that shows the 1,680-wide panel canvas in the editor. */
namespace editorscale
{
    inline constexpr int designWidth = 1680;
    inline constexpr float minScale = 0.5f, maxScale = 1.3f;

    /** The canvas height one unit of scale stands for: 892 in the standalone program, the panel's canvas height
        in the plug-ins, 860 without a panel (canvasHeight 0). */
    int baseHeight (bool standalone, int canvasHeight) noexcept;

    struct Limits
    {
        int minWidth = 840, maxWidth = 2184, minHeight = 430, maxHeight = 1118;
        double aspect = 1680.0 / 860.0;
    };

    /** Width 840..2,184; height by the panel's canvas height (0 for none); aspect 1,680 / base height. */
    Limits sizeLimits (bool standalone, int canvasHeight) noexcept;

    /** The largest scale at which the editor fits a display's usable area, clamped to 0.5..1.3; 1.0 when there
        is no display (an empty optional). */
    float displayScale (std::optional<juce::Rectangle<int>> usableArea, bool standalone, int baseHeight) noexcept;

    /** A requested scale capped by the display's: 0 or less takes the display's scale; otherwise
        min (max (0.5, display), requested) clamped to 0.5..1.3. */
    float cappedScale (float requested, float displayScaleValue) noexcept;

    /** The editor size at a scale: 1,680 × s by base height × s, each to the nearest integer (ties to even). */
    juce::Point<int> sizeAtScale (float scale, int baseHeight) noexcept;

    /** The index of the display whose total area overlaps the bounds most (the later one on equal areas), or -1
        when the list is empty. */
    int mostOverlapping (const juce::Array<juce::Rectangle<int>>& displayAreas, juce::Rectangle<int> bounds) noexcept;

    /** How the panel's canvas sits in an editor of the given size: a uniform scale, then centred across, and
        centred down (plug-ins, maximised windows) or top-aligned (a normal standalone window). */
    juce::AffineTransform panelTransform (int width, int height, int canvasHeight, bool standaloneNormalWindow) noexcept;
}
