/*
 * Draws text, boxes and chord tiles in the style of skin::palette, which is read afresh on each
 * call, so a new skin shows at the next paint. Text sizes pass through makeUiFont, which enlarges
 * small ones with uiTextSize and then adjusts the height to the typeface. Boxes pass through
 * drawPanel, which in the sketch skin takes its path from sketchOutline. drawChordTile builds on
 * both and gets its band colour from chordTileAccent. Nothing is cached, so wobble and tilt are
 * computed from position to stay still across repaints.
 */
#include "Painting.h"

#include "Skin.h"
#include "UiTypefaces.h"

#include <localisation/localisation.h>

#include <cmath>

// Below 17 this works out as 0.8 * size + 4.4, so smaller text gains more: 11 becomes 13.2 and
// 14.5 becomes 16. From 17 up the size passes through unchanged.
float uiTextSize (float size) noexcept
{
    return size < 17.0f ? size + 1.0f + 0.2f * (17.0f - size) : size;
}

juce::Font makeUiFont (float size, bool bold, int language)
{
    const auto s = uiTextSize (size);
    const auto face = uiFaceFor (language, skin::palette.sketch);

    // The height factor applies after the enlargement: a request for 14.5 becomes 16, then 14.88
    // in the Japanese and Chinese faces or 17.92 in the sketch face.
    switch (face)
    {
        case UiFace::japanese:
        case UiFace::chinese:
            return juce::Font (uiTypeface (face, bold)).withHeight (0.93f * s);
        case UiFace::sketch:
            return juce::Font (uiTypeface (face, true)).withHeight (1.12f * s);
        case UiFace::latin:
            break;
    }
    return juce::Font (uiTypeface (face, bold)).withHeight (s);
}

juce::Font makeUiFont (float size, bool bold)
{
    return makeUiFont (size, bold, currentLanguage());
}

juce::String toUpperUi (const juce::String& text)
{
    juce::String result;
    // The mappings below keep a character's UTF-8 length, so the byte count of the source is
    // enough for the result.
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = (juce::uint32) p.getAndAdvance();
        // Small letters of ASCII, Latin-1 and the main Cyrillic block lie 32 above their capitals
        // (0x430 becomes 0x410), those from 0x450 lie 80 above (0x451 becomes 0x401). 0xf7 is the
        // division sign amid the Latin-1 letters and must stay.
        if (c >= 'a' && c <= 'z')
            c -= 32;
        else if (c >= 0xe0 && c <= 0xfe && c != 0xf7)
            c -= 32;
        else if (c >= 0x430 && c <= 0x44f)
            c -= 32;
        else if (c >= 0x450 && c <= 0x45f)
            c -= 80;
        else if (c >= 0x101 && c <= 0x17f && (c & 1) != 0 && c != 0x131 && c != 0x149 && c != 0x17f)
            c -= 1;
        result += juce::String::charToString ((juce::juce_wchar) c);
    }
    return result;
}

juce::Path sketchOutline (juce::Rectangle<float> r, float radius, float outlineWidth)
{
    // A stroke is centred on its path, so half its width is taken off first; the wobble can still
    // push a point up to 1.3 units further out.
    const auto inset = r.reduced (outlineWidth * 0.5f);
    juce::Path rounded;
    rounded.addRoundedRectangle (inset, radius);

    // The phase comes from the rectangle alone, without a random source, so repaints do not make
    // the line crawl.
    const auto seed = 0.71f * inset.getY() + 0.37f * inset.getX() + 0.13f * inset.getWidth();
    const auto centre = inset.getCentre();
    juce::Path wobbly;
    auto arc = 0.0f;
    auto first = true;

    for (juce::PathFlatteningIterator it (rounded, {}, 0.5f); it.next();)
    {
        const juce::Point<float> from (it.x1, it.y1), to (it.x2, it.y2);
        const auto length = from.getDistanceFrom (to);
        // Long straight edges need intermediate points to bend at: a segment of 23 units gives 4
        // pieces of 5.75, a very short one still gives 1.
        const auto pieces = juce::jmax (1, (int) std::floor (length / 5.0f));

        for (int i = 0; i < pieces; ++i)
        {
            const auto t = (float) i / (float) pieces;
            const auto start = from + (to - from) * t;
            // The distance runs on across segments through arc, so the two sine waves do not
            // restart at each corner. Their weights add up to 1, which keeps w within -1 to 1.
            const auto a = arc + length * (float) (i + 1) / (float) pieces;
            const auto w = 0.6f * std::sin (0.045f * a + seed) + 0.4f * std::sin (0.11f * a + 1.7f * seed);
            const auto offset = start - centre;
            // The lower limit of 1 prevents a division by zero for a point on the centre.
            const auto distance = juce::jmax (1.0f, offset.getDistanceFromOrigin());
            const auto moved = start + offset / distance * (1.3f * w);

            if (first)
                wobbly.startNewSubPath (moved);
            else
                wobbly.lineTo (moved);
            first = false;
        }
        arc += length;
    }

    wobbly.closeSubPath();
    return wobbly;
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> r, float radius, juce::Colour fill, juce::Colour outline,
                float width)
{
    const auto& p = skin::palette;

    if (p.sketch)
    {
        // Fill and stroke share one path, so the colour follows the wobbling edge exactly.
        const auto path = sketchOutline (r, radius, width);
        if (! fill.isTransparent())
        {
            g.setColour (fill);
            g.fillPath (path);
        }
        if (width > 0.0f && ! outline.isTransparent())
        {
            g.setColour (outline);
            g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
        }
        return;
    }

    const auto filled = ! fill.isTransparent();
    const auto outlined = width > 0.0f && ! outline.isTransparent();
    if (filled)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (r, radius);
    }
    if (outlined)
    {
        g.setColour (outline);
        g.drawRoundedRectangle (r.reduced (width * 0.5f), radius, width);
    }

    // The glaze belongs to a box that is drawn at all: nothing to draw stays nothing in the glass skin too.
    if ((filled || outlined) && p.backdropStyle == 3 && r.getWidth() > 14.0f && r.getHeight() > 14.0f)
    {
        // The white rim fades out over 60% of the height, at most 60 units: a box 50 high fades
        // over 30, one 200 high over 60.
        const auto glazeDepth = juce::jmin (60.0f, 0.6f * r.getHeight());
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xb2ffffff), 0.0f, r.getY(),
                                                 juce::Colour (0x00ffffff), 0.0f, r.getY() + glazeDepth, false));
        g.drawRoundedRectangle (r.reduced (0.9f), radius, 1.3f);
    }
}

void drawShrinkingText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float size,
                        bool bold, float minimumSize)
{
    auto font = makeUiFont (size, bold);
    // drawFittedText may squeeze the text to 0.8 of its width, so the font shrinks only when that
    // is not enough. A measured width of 200 needs 171.2; in an area of 150, size 14 drops to
    // about 12.3. The minimum applies before uiTextSize enlarges the result.
    const auto needed = ((float) font.getStringWidthFloat (text) * 1.06f + 2.0f) * 0.8f;
    if (needed > (float) area.getWidth() && needed > 0.0f)
        font = makeUiFont (juce::jmax (size * (float) area.getWidth() / needed, minimumSize), bold);

    g.setFont (font);
    g.drawFittedText (text, area, juce::Justification::centredLeft, 1, 0.8f);
}

juce::Colour chordTileAccent (int kind, int variant) noexcept
{
    const auto& accents = skin::palette.chordAccents;
    // The variant matters for kind 3 alone; a kind not named here falls through to the first
    // accent.
    if (kind == 2 || kind == 5)
        return accents[3];
    if (kind == 3)
        return variant == 6 ? accents[2] : accents[1];
    return accents[0];
}

void drawChordTile (juce::Graphics& g, juce::Rectangle<float> r, int kind, int variant,
                    const juce::String& mainText, const juce::String& secondText, bool highlighted, float size)
{
    const auto& p = skin::palette;
    const juce::Graphics::ScopedSaveState saved (g);

    // The tilt is at most 0.009 radians, about half a degree, and turns everything drawn
    // afterwards, text included. The saved state undoes it for the caller.
    if (p.sketch)
        g.addTransform (juce::AffineTransform::rotation (0.009f * std::sin (0.37f * r.getX() + 0.91f * r.getY()),
                                                         r.getCentreX(), r.getCentreY()));

    const auto accent = chordTileAccent (kind, variant);
    const auto fill = highlighted ? p.controlHover : p.control;

    if (p.outlineWidth <= 0.0f)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (r, 7.0f);
        g.setColour (accent);
        g.fillRoundedRectangle (r.getX() + 10.0f, r.getY() + 4.0f, r.getWidth() - 20.0f, 3.0f, 1.5f);
    }
    else
    {
        const auto radius = juce::jmin (8.0f, p.controlRadius);
        // Skin 8 is tested by index because its control style is 2, which is not one of the
        // bevelled styles here.
        const auto bevelled = p.controlStyle == 3 || p.controlStyle == 4 || p.skinIndex == 8;

        if (p.raisedCards || bevelled)
        {
            // Drawn before the fill and one unit lower, so just a thin edge shows beneath the
            // tile. The cast selects the byte overload of withAlpha.
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (p.light ? 0x14 : 0x40)));
            g.fillRoundedRectangle (r.translated (0.0f, 1.0f), radius);
        }

        if (bevelled)
        {
            // A channel of 100 runs from 107 at the top to 94 at the bottom.
            g.setGradientFill (juce::ColourGradient (skin::lightened (fill, 0.952381f), 0.0f, r.getY(),
                                                     skin::scaled (fill, 0.9433963f), 0.0f, r.getBottom(), false));
            g.fillRoundedRectangle (r, radius);
        }
        else
        {
            drawPanel (g, r, radius, fill, {}, 0.0f);
        }

        {
            // The clip rounds the band's upper corners to match the tile. The inner scope lifts it
            // again before the outline, which would otherwise be cut at the tile's edge.
            const juce::Graphics::ScopedSaveState clipped (g);
            juce::Path tile;
            tile.addRoundedRectangle (r, radius);
            g.reduceClipRegion (tile);
            g.setColour (accent);
            g.fillRect (r.withHeight (p.sketch ? 4.5f : 3.5f));
        }

        drawPanel (g, r, radius, {}, p.cardOutline, p.sketch ? 2.0f : 1.0f);
    }

    g.setColour (p.text);
    g.setFont (makeUiFont (size, true));
    // In a tile 50 high the chord text takes 2 to 30 and the second line starts at 31, so the two
    // do not overlap.
    g.drawFittedText (mainText,
                      juce::Rectangle<float> (r.getX() + 2.0f, r.getY() + 2.0f, r.getWidth() - 4.0f,
                                              0.64f * r.getHeight() - 4.0f).toNearestInt(),
                      juce::Justification::centredBottom, 1, 0.7f);

    g.setColour (p.textDim);
    g.setFont (makeUiFont (11.0f, false));
    g.drawText (secondText,
                juce::Rectangle<float> (r.getX(), r.getY() + 0.62f * r.getHeight(), r.getWidth(),
                                        0.38f * r.getHeight()),
                juce::Justification::centredTop, true);
}
