/*
 * Turns score marks into fills and text on a borrowed juce::Graphics, which must outlive the
 * canvas. Each call sets its own colour, so no mark depends on the one before.
 */
#include "GraphicsCanvas.h"

#include "MusicFont.h"

namespace notation
{
    GraphicsCanvas::GraphicsCanvas (juce::Graphics& graphics) : g (graphics) {}

    void GraphicsCanvas::glyph (const GlyphMark& m)
    {
        const auto& outline = glyphPath (m.codePoint);

        // The outline is empty for a symbol the music font cannot supply, and an empty clip region
        // would show nothing.
        if (outline.isEmpty() || g.getClipBounds().isEmpty())
            return;

        g.setColour (juce::Colour (m.colour));
        // Scaling comes before the move, so the position itself is not scaled: outline x 1.5 at
        // scale 8 and m.x 100 lands at 112.
        g.fillPath (outline, juce::AffineTransform::scale (m.scaleX, m.scaleY).translated (m.x, m.y));
    }

    void GraphicsCanvas::rect (const RectMark& m)
    {
        g.setColour (juce::Colour (m.colour));
        g.fillRect (juce::Rectangle<float> (m.x, m.y, m.width, m.height));
    }

    void GraphicsCanvas::path (const PathMark& m)
    {
        juce::Path p;

        for (const auto& s : m.steps)
        {
            switch (s.kind)
            {
                case PathStep::move:  p.startNewSubPath (s.x, s.y); break;
                case PathStep::line:  p.lineTo (s.x, s.y); break;
                case PathStep::quad:  p.quadraticTo (s.cx, s.cy, s.x, s.y); break;
                case PathStep::close: p.closeSubPath(); break;
            }
        }

        g.setColour (juce::Colour (m.colour));
        g.fillPath (p);
    }

    void GraphicsCanvas::text (const TextMark& m)
    {
        g.setColour (juce::Colour (m.colour));
        g.setFont (juce::Font (m.fontHeight, m.bold ? juce::Font::bold : juce::Font::plain));
        // Text stays on one line and may be squeezed to 75% of its width to fit the box.
        g.drawFittedText (juce::String::fromUTF8 (m.utf8.c_str()),
                          juce::Rectangle<float> (m.x, m.y, m.width, m.height).toNearestInt(),
                          m.centred ? juce::Justification::centred : juce::Justification::centredLeft, 1, 0.75f);
    }
}
