#pragma once

#include "ui/notation/engraving/engraving.h"

namespace notation
{
    /** The thin drawing interface the score paints through: a music-font glyph, a rectangle, a filled
        outline and a line of text. The screen gets a juce::Graphics adapter, tests a recording one. */
    class Canvas
    {
    public:
        virtual ~Canvas() = default;

        virtual void glyph (const GlyphMark& mark) = 0;
        virtual void rect (const RectMark& mark) = 0;
        virtual void path (const PathMark& mark) = 0;
        virtual void text (const TextMark& mark) = 0;
    };

    /** Paints every mark of a laid-out drawing, in order. */
    void paintDrawing (Canvas& canvas, const Drawing& drawing);
}
