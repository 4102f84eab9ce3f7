/*
 * Computes where chord cards, their diagrams and their variant arrows go, without drawing
 * anything. layoutCards tries each column count through cardWidth and keeps the one with the
 * largest card, and CardGrid::card then gives each rectangle. DiagramGeometry measures the string
 * and fret grid inside a card. The variant functions turn a stored index and an arrow click into a
 * valid index.
 */
#include "ChordCardLayout.h"

#include <algorithm>
#include <cmath>

namespace cards
{
    juce::Rectangle<float> CardGrid::card (int i) const
    {
        const int column = i % cols, row = i / cols;
        float shift = 0.0f;

        // Half of the missing width centres the last row: 5 cards in 3 columns leave one place
        // empty, so the row moves by half a card and half a gap.
        if (row == rows - 1)
        {
            const int empty = cols * rows - count;
            shift = (float) empty * (cardW + 10.0f) / 2.0f;
        }

        return { x0 + (float) column * (cardW + 10.0f) + shift, y0 + (float) row * (cardH + 10.0f), cardW, cardH };
    }

    float cardWidth (int n, int m, float viewWidth, float viewHeight)
    {
        const int rm = (n + m - 1) / m;
        const float byWidth = (viewWidth - 10.0f * (float) (m + 1)) / (float) m;
        // Solves the card height set in layoutCards, 1.18 * (width - 20) + 54, for the width. The
        // 26, 10 and 18 here add up to that 54, so both must change together.
        const float byHeight = ((viewHeight - 10.0f * (float) (rm + 1)) / (float) rm - 26.0f - 10.0f - 18.0f) / 1.18f
                             + 20.0f;
        return std::min ({ 170.0f, byWidth, byHeight });
    }

    CardGrid layoutCards (int n, float viewWidth, float viewHeight)
    {
        CardGrid grid;
        grid.count = std::max (n, 1);

        // A wider grid must gain more than half a pixel to win, so near ties keep fewer columns.
        // Five cards in 800 by 400 allow about 32, 76, 131, 131 and 148 pixels for 1 to 5 columns,
        // so 5 are used.
        for (int m = 1; m <= grid.count; ++m)
            if (cardWidth (grid.count, m, viewWidth, viewHeight) > cardWidth (grid.count, grid.cols, viewWidth, viewHeight) + 0.5f)
                grid.cols = m;

        grid.rows = (grid.count + grid.cols - 1) / grid.cols;
        grid.cardW = cardWidth (grid.count, grid.cols, viewWidth, viewHeight);
        grid.cardH = diagramHeight (grid.cardW) + 54.0f;

        const float gridWidth = (float) grid.cols * grid.cardW + (float) (grid.cols - 1) * 10.0f;
        const float gridHeight = (float) grid.rows * grid.cardH + (float) (grid.rows - 1) * 10.0f;
        grid.x0 = (viewWidth - gridWidth) / 2.0f;
        grid.y0 = (viewHeight - gridHeight) / 2.0f;
        return grid;
    }

    juce::String shapeChoiceKey (const theory::Chord& chord, bool ukulele)
    {
        const juce::String key (guitar::chordKey (chord));
        return ukulele ? "u:" + key : key;
    }

    int shownVariant (int stored, int count)
    {
        return count <= 0 ? 0 : std::clamp (stored, 0, count - 1);
    }

    int steppedVariant (int stored, int count, bool next)
    {
        if (count <= 0)
            return 0;

        // Going back adds count - 1 so that the modulo never sees a negative number: from 0 of 5,
        // (0 + 4) % 5 gives 4.
        const int step = next ? 1 : count - 1;
        return (shownVariant (stored, count) + step) % count;
    }

    juce::String variantCounter (int shown, int count)
    {
        return juce::String (shown + 1) + " / " + juce::String (count);
    }

    int arrowHit (juce::Rectangle<float> prevArea, juce::Rectangle<float> nextArea, juce::Point<float> point)
    {
        const auto contains = [&] (juce::Rectangle<float> area)
        {
            const float left = area.getX() - 4.0f, top = area.getY() - 4.0f;
            return point.x >= left && point.x < left + std::max (area.getWidth() + 8.0f, 0.0f)
                && point.y >= top && point.y < top + std::max (area.getHeight() + 8.0f, 0.0f);
        };

        if (contains (nextArea))
            return 1;

        return contains (prevArea) ? -1 : 0;
    }

    DiagramGeometry::DiagramGeometry (float x, float y, float cardW, int stringCount)
    {
        gridW = cardW - 52.0f;
        gridH = 1.18f * (cardW - 20.0f) - 18.0f;
        // The spacing is that of six strings whatever the count. Four strings at a card width of
        // 170 take 3 * 23.6 = 70.8 of the 118 pixels, and gridX centres them.
        stringSpacing = gridW / 5.0f;
        fretSpacing = gridH / 5.0f;
        dotRadius = 0.36f * std::min (stringSpacing, fretSpacing);
        strings = std::clamp (stringCount, 2, 6);
        usedW = (float) (strings - 1) * stringSpacing;
        gridX = x + 26.0f + (gridW - usedW) / 2.0f;
        gridTop = y + 40.0f;
    }

    juce::Point<float> DiagramGeometry::dotCentre (int s, int v, int baseFret) const
    {
        // The half puts the dot between two fret lines: fret 7 shown from fret 5 lies 2.5 spaces
        // down.
        return { gridX + (float) s * stringSpacing, gridTop + ((float) (v - baseFret) + 0.5f) * fretSpacing };
    }

    juce::Rectangle<float> DiagramGeometry::barre (const guitar::Shape& shape) const
    {
        const float r = dotRadius;
        return { gridX + (float) shape.barreFrom * stringSpacing - r,
                 gridTop + ((float) (shape.barreFret - shape.baseFret) + 0.5f) * fretSpacing - r,
                 (float) (shape.barreTo - shape.barreFrom) * stringSpacing + 2.0f * r,
                 2.0f * r };
    }
}
