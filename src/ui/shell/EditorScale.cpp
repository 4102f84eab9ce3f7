/*
 * Turns canvas, display and window sizes into the editor's scale, limits and panel placement; it
 * keeps no state, so results depend on the arguments alone. baseHeight feeds the aspect in
 * sizeLimits, and displayScale and sizeAtScale must be given that same height for the fit and the
 * resulting size to agree.
 */
#include "EditorScale.h"

namespace editorscale
{
    int baseHeight (bool standalone, int canvasHeight) noexcept
    {
        // Tested before the standalone case, so the standalone program also gets 860 without a
        // canvas.
        if (canvasHeight <= 0)
            return 860;

        return standalone ? 892 : canvasHeight;
    }

    Limits sizeLimits (bool standalone, int canvasHeight) noexcept
    {
        Limits limits;

        if (canvasHeight > 0)
        {
            const int h = standalone ? 892 : canvasHeight;
            // Integer division rounds down: 892 gives 446 to 1,159.
            limits.minHeight = h / 2;
            limits.maxHeight = h * 13 / 10;
        }

        limits.aspect = (double) designWidth / (double) baseHeight (standalone, canvasHeight);
        return limits;
    }

    float displayScale (std::optional<juce::Rectangle<int>> usableArea, bool standalone, int base) noexcept
    {
        if (! usableArea.has_value() || base <= 0)
            return 1.0f;

        // For a 1,920 by 1,040 area and base 892 in the standalone program, width allows 1,880 /
        // 1,680 = 1.12 and height 950 / 892 = 1.07, so height decides.
        const float w = (float) (usableArea->getWidth() - 40) / (float) designWidth;
        const float h = (float) (usableArea->getHeight() - (standalone ? 90 : 110)) / (float) base;
        return juce::jlimit (minScale, maxScale, juce::jmin (w, h));
    }

    float cappedScale (float requested, float displayScaleValue) noexcept
    {
        if (requested <= 0.0f)
            return displayScaleValue;

        return juce::jlimit (minScale, maxScale, juce::jmin (juce::jmax (minScale, displayScaleValue), requested));
    }

    juce::Point<int> sizeAtScale (float scale, int base) noexcept
    {
        return { juce::roundToInt ((double) designWidth * (double) scale),
                 juce::roundToInt ((double) base * (double) scale) };
    }

    int mostOverlapping (const juce::Array<juce::Rectangle<int>>& displayAreas, juce::Rectangle<int> bounds) noexcept
    {
        int best = -1;
        // Starting below zero lets an overlap of 0 count, so bounds outside every display select
        // the last one, not -1.
        juce::int64 bestArea = -1;

        for (int i = 0; i < displayAreas.size(); ++i)
        {
            const auto overlap = displayAreas.getReference (i).getIntersection (bounds);
            const auto area = (juce::int64) overlap.getWidth() * (juce::int64) overlap.getHeight();

            if (area >= bestArea)
            {
                best = i;
                bestArea = area;
            }
        }

        return best;
    }

    juce::AffineTransform panelTransform (int width, int height, int canvasHeight, bool standaloneNormalWindow) noexcept
    {
        if (canvasHeight <= 0)
            return {};

        // In a normal standalone window a canvas lower than 860 is scaled as if it were 860 high,
        // so a short panel is not enlarged to fill the height.
        const float divisor = (float) (standaloneNormalWindow ? juce::jmax (canvasHeight, 860) : canvasHeight);
        const float f = juce::jmin ((float) width / (float) designWidth, (float) height / divisor);
        const float x = ((float) width - (float) designWidth * f) / 2.0f;
        const float y = standaloneNormalWindow ? 0.0f : ((float) height - (float) canvasHeight * f) / 2.0f;
        return juce::AffineTransform::scale (f).translated (x, y);
    }
}
