/*
 * Draws a musical note crossed out by a ring and a diagonal bar on a rounded gold square. Shapes
 * are laid out on a 46-unit grid and scaled by the area's width; its height is not used.
 */
#include "Logo.h"

void drawLogo (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float a = area.getWidth() / 46.0f;
    const auto toArea = juce::AffineTransform::scale (a).translated (area.getX(), area.getY());
    const juce::Colour gold (0xfff5c542), red (0xffe0463c);

    g.setColour (gold);
    g.fillRoundedRectangle (area.getX(), area.getY(), 46.0f * a, 46.0f * a, 10.0f * a);

    juce::Path note;
    note.addEllipse (-4.6f, -3.4f, 9.2f, 6.8f);
    // Tilts the note head about its own centre, which works because the ellipse was built around
    // the origin before being moved.
    note.applyTransform (juce::AffineTransform (0.9272f, 0.3746f, 0.0f, -0.3746f, 0.9272f, 0.0f)
                             .translated (19.6f, 29.6f));
    note.addRectangle (22.6f, 12.5f, 1.9f, 17.2f);
    note.startNewSubPath (24.5f, 12.5f);
    note.cubicTo (25.4f, 15.8f, 30.2f, 17.2f, 29.4f, 23.4f);
    note.cubicTo (28.9f, 20.2f, 26.9f, 18.9f, 24.5f, 18.4f);
    note.closeSubPath();
    g.setColour (juce::Colour (0xff141518));
    g.fillPath (note, toArea);

    juce::Path ring;
    ring.addEllipse (8.0f, 8.0f, 30.0f, 30.0f);
    g.setColour (red);
    // The transform moves the path's points but not the stroke width, so the width is scaled
    // separately.
    g.strokePath (ring, juce::PathStrokeType (3.2f * a), toArea);

    const auto line = [&] (float from, float to, float width, juce::Colour colour)
    {
        juce::Path path;
        path.startNewSubPath (from, from);
        path.lineTo (to, to);
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (width * a), toArea);
    };
    // The wider gold bar goes first, leaving a gap of (5.6 - 3.2) / 2 = 1.2 units between the note
    // and either side of the red bar.
    line (13.9f, 32.1f, 5.6f, gold);
    line (12.4f, 33.6f, 3.2f, red);
}
