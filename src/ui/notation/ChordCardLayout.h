#pragma once

#include "guitar/Guitar.h"

#include <juce_graphics/juce_graphics.h>

namespace cards
{
    /** The grid of chord cards: as few columns as give the largest card, centred, the last row centred too. */
    struct CardGrid
    {
        int count = 0;
        int cols = 1;
        int rows = 0;
        float cardW = 0.0f;
        float cardH = 0.0f;
        float x0 = 0.0f;
        float y0 = 0.0f;

        /** Card i's rectangle. */
        juce::Rectangle<float> card (int i) const;
    };

    /** The card width that m columns of n cards allow in a view of that size. */
    float cardWidth (int n, int m, float viewWidth, float viewHeight);

    /** The grid of n cards (n ≥ 1) in a view of that size. */
    CardGrid layoutCards (int n, float viewWidth, float viewHeight);

    /** The height of a card's diagram; below 30 the card shows only its title. */
    inline float diagramHeight (float cardW) { return 1.18f * (cardW - 20.0f); }

    /** The key that keeps a chord's chosen variant in the shared choices: the chord key, with "u:" before it
        for the ukulele so that the two instruments choose apart. */
    juce::String shapeChoiceKey (const theory::Chord& chord, bool ukulele);

    /** The variant shown for a stored index: clamped into the list, so an index from a longer list shows the
        last one. */
    int shownVariant (int stored, int count);

    /** The index to store after an arrow click: the following variant ("›") or the preceding one ("‹"),
        both wrapping around. */
    int steppedVariant (int stored, int count, bool next);

    /** The counter under a card, "2 / 5". */
    juce::String variantCounter (int shown, int count);

    /** Which arrow a click hits, each area grown by 4 pixels: +1 the "›" arrow (also when both contain the
        point), -1 the "‹" arrow, 0 neither. */
    int arrowHit (juce::Rectangle<float> prevArea, juce::Rectangle<float> nextArea, juce::Point<float> point);

    /** The chord diagram's measures in a card at (x, y). */
    struct DiagramGeometry
    {
        DiagramGeometry (float x, float y, float cardW, int strings);

        /** The centre of a dot on string s at fret v, shown from baseFret. */
        juce::Point<float> dotCentre (int s, int v, int baseFret) const;

        /** The barre's rounded rectangle. */
        juce::Rectangle<float> barre (const guitar::Shape& shape) const;

        float gridW = 0.0f, gridH = 0.0f;
        float stringSpacing = 0.0f, fretSpacing = 0.0f, dotRadius = 0.0f;
        int strings = 6;
        float usedW = 0.0f;
        float gridX = 0.0f, gridTop = 0.0f;
    };
}
