#pragma once

#include "Canvas.h"

#include <juce_graphics/juce_graphics.h>

namespace notation
{
    /** Paints marks into a juce::Graphics context with the music font's cached outlines. [message thread] */
    class GraphicsCanvas : public Canvas
    {
    public:
        explicit GraphicsCanvas (juce::Graphics& g);

        void glyph (const GlyphMark& mark) override;
        void rect (const RectMark& mark) override;
        void path (const PathMark& mark) override;
        void text (const TextMark& mark) override;

    private:
        juce::Graphics& g;
    };
}
