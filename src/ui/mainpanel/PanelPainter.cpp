/*
 * Draws what the main panel paints itself from a layout, a palette and a small state, keeping
 * nothing between calls. paintPanel runs a whole paint: window colour, backdrop, cards, then logo,
 * legend, captions and titles, so later steps lie over earlier ones. The backdrops build on
 * paintBlob, paintGlow and paintStar, and the cards on paintCard and drawCardHeader. Style numbers
 * in the palette choose the variants. The random decorations use fixed seeds, so a repaint at the
 * same size gives the same picture.
 */
#include "PanelPainter.h"

#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

#include <cmath>

namespace panelpainter
{
    namespace
    {
        const juce::Colour ink (0xff1d1b1a), gold (0xfff5c542), darkGold (0xffc99400), amber (0xffe0a000);

        juce::String text (const char* source) { return localise (source); }

        // Only the two upper corners are rounded: the four flags run top left, top right, bottom
        // left, bottom right. A band with this shape follows a card's top edge and ends square
        // where the card's body begins.
        juce::Path roundedTop (juce::Rectangle<float> r, float radius)
        {
            juce::Path p;
            p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, true, true,
                                   false, false);
            return p;
        }

        void paintPaperBackdrop (juce::Graphics& g, const panellayout::Layout& layout, const PaintState& s)
        {
            // Blob centres are fractions of the panel size and follow a resize, while their radii
            // stay fixed in pixels.
            const float W = (float) s.width, H = (float) s.height;
            paintBlob (g, { 0.06f * W, 0.94f * H }, 240.0f, juce::Colour (0x66be8cdc));
            paintBlob (g, { 0.97f * W, 0.05f * H }, 220.0f, juce::Colour (0x55f096be));
            paintBlob (g, { 0.97f * W, 0.95f * H }, 230.0f, juce::Colour (0x5582a0eb));
            paintBlob (g, { 0.45f * W, 0.5f * H }, 300.0f, juce::Colour (0x18f2c94c));

            g.setColour (juce::Colour (0x24466aaa));
            for (int x = 0; x < s.width; x += 14)
                g.fillRect (x, 0, 1, s.height);
            for (int y = 0; y < s.height; y += 14)
                g.fillRect (0, y, s.width, 1);

            // The fixed seed keeps the marks still from one repaint to the next. Every mark draws
            // y, x and size in this order, so an added or reordered call moves all the marks after
            // it.
            juce::Random marks (1234);
            for (int i = 0; i < 26; ++i)
            {
                const float y = H * marks.nextFloat();
                const float x = W * marks.nextFloat();
                const float size = 4.0f * marks.nextFloat();

                // Of the 26 marks, the nine with i divisible by 3 become stars and the other 17
                // become twinkles.
                if (i % 3 != 0)
                {
                    // The arms reach 4 to 8 pixels. Each side bends towards the centre, its
                    // control point, which gives the four sharp tips.
                    const float a = size + 4.0f;
                    juce::Path twinkle;
                    twinkle.startNewSubPath (x, y - a);
                    twinkle.quadraticTo (x, y, x + a, y);
                    twinkle.quadraticTo (x, y, x, y + a);
                    twinkle.quadraticTo (x, y, x - a, y);
                    twinkle.quadraticTo (x, y, x, y - a);
                    twinkle.closeSubPath();
                    g.setColour (ink.withAlpha ((juce::uint8) 0x4c));
                    g.strokePath (twinkle, juce::PathStrokeType (1.4f));
                }
                else
                {
                    paintStar (g, { x, y }, size + 6.0f, juce::Colour (0x40ffe27a), ink.withAlpha ((juce::uint8) 0x59), 1.2f);
                }
            }

            // A doodle in the room left under the right column.
            const auto column = layout.melodyCardBox.isEmpty() ? layout.soundCardBox : layout.melodyCardBox;
            const float bottom = (float) column.getBottom() + 8.0f;
            // The room keeps 8 pixels clear above and below. With H = 860 and a column ending at
            // 700, bottom is 708 and free is 144.
            const float free = H - 8.0f - bottom;

            // Everything below belongs to the doodle, so leaving here also drops the notes, the
            // confetti and the two large stars.
            if (free < 70.0f)
                return;

            // C is the doodle's height, capped at 170, and T its top, so it rests on the panel's
            // lower edge. With H = 860 and 244 free, C is 170 and T is 682; the surplus stays
            // empty above it.
            const float C = juce::jmin (free, 170.0f), T = H - 8.0f - C;
            const float L = (float) layout.soundCardBox.getX(), R = (float) layout.soundCardBox.getRight();
            // A and E are the curve's left and right ends, S its span and B its starting height.
            // For a card from 1300 to 1660 and C = 170, A is 1385, E is 1605.6 and S is 220.6.
            const float A = L + 0.5f * C, B = T + 0.55f * C, E = R - 0.32f * C, S = E - A;
            juce::ignoreUnused (L);

            // Only the height varies between calls, so the curves are exact vertical copies of
            // each other. Each ends 0.3 C higher than it starts.
            const auto curve = [&] (float y)
            {
                juce::Path p;
                p.startNewSubPath (A, y);
                p.cubicTo (A + 0.3f * S, y - 0.28f * C, A + 0.55f * S, y + 0.22f * C, E, y - 0.3f * C);
                return p;
            };
            const juce::PathStrokeType round (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

            g.setColour (juce::Colour (0xaaf2c400));
            // The wide yellow stroke goes first so that the thin ink line on the same curve stays
            // visible over it.
            g.strokePath (curve (B - 4.0f), juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (ink);
            g.strokePath (curve (B - 4.0f), round);
            g.strokePath (curve (B + 4.0f), round);

            // Three eighth notes riding on the curve.
            const auto base = curve (B);
            const float length = base.getLength();
            for (const float at : { 0.22f, 0.45f, 0.68f })
            {
                // getPointAlongPath takes a distance, not a fraction, hence the product with the
                // length. The base curve runs midway between the two ink lines.
                const auto p = base.getPointAlongPath (at * length);
                g.fillEllipse (p.x - 5.5f, p.y - 3.8f, 11.0f, 7.6f);
                g.fillRect (p.x + 4.5f, p.y - 28.0f, 0.96f, 27.0f);
                juce::Path flag;
                flag.startNewSubPath (p.x + 5.4f, p.y - 28.0f);
                flag.cubicTo (p.x + 7.0f, p.y - 20.0f, p.x + 14.0f, p.y - 18.0f, p.x + 11.0f, p.y - 10.0f);
                g.strokePath (flag, juce::PathStrokeType (1.6f));
            }

            juce::Random confetti (77);
            const juce::uint32 colours[] = { 0xffe23b30, 0xff3fb83a, 0xffa53fd0, 0xff3772e0 };
            for (int i = 0; i < 14; ++i)
            {
                const float len = 10.0f + 26.0f * confetti.nextFloat();
                // Taking len off the span before scaling keeps the bar's right end at or before E,
                // as long as the span is not shorter than the bar, which can be almost 36 pixels
                // long.
                const float x = A + (S - len) * confetti.nextFloat();
                const float y = B + 0.12f * C + 0.3f * C * confetti.nextFloat();
                g.setColour (juce::Colour (colours[i % 4]).withAlpha ((juce::uint8) 0xcc));
                g.fillRoundedRectangle (x, y, len, 4.5f, 2.25f);
            }

            paintStar (g, { E + 0.12f * C, B - 0.36f * C }, 0.2f * C, juce::Colour (0xffffe27a), ink, 2.2f);
            paintStar (g, { A + 0.15f * S, T + 0.12f * C }, 0.07f * C, juce::Colour (0xffffe27a), ink, 1.6f);
        }

        void paintWoodBackdrop (juce::Graphics& g, const PaintState& s)
        {
            const juce::Colour light (0xffb36d43), dark (0xff7c4426);
            for (const int stripX : { 0, s.width - 12 })
            {
                const bool left = stripX == 0;
                // The colours swap between the strips so that both are light at the panel's outer
                // edge and dark towards its middle.
                g.setGradientFill (juce::ColourGradient (left ? light : dark, (float) stripX, 0.0f,
                                                         left ? dark : light, (float) stripX + 12.0f, 0.0f, false));
                g.fillRect (stripX, 0, 12, s.height);

                g.setColour (juce::Colour (0x2a3b1d0c));
                for (int j = 0; j < 7; ++j)
                {
                    // The seven lines start 1.5 to 10.5 pixels into the strip. The control point
                    // sways by at most 1.2, and a quadratic curve reaches half of that, so the
                    // grain stays inside the 12 pixels.
                    const float x0 = (float) stripX + 1.5f + 1.5f * (float) j;
                    juce::Path grain;
                    grain.startNewSubPath (x0, 0.0f);
                    // Each piece covers 40 pixels and returns to x0, so the pieces join. The last
                    // may run past the bottom edge, and adding j to the phase keeps neighbouring
                    // lines from swaying alike.
                    for (float y = 0.0f; y < (float) s.height; y += 40.0f)
                        grain.quadraticTo (x0 + 1.2f * std::sin (0.013f * y + (float) j), y + 20.0f, x0, y + 40.0f);
                    g.strokePath (grain, juce::PathStrokeType (0.8f));
                }
            }
        }

        void paintGlassBackdrop (juce::Graphics& g, const PaintState& s)
        {
            const float W = (float) s.width, H = (float) s.height;
            // This diagonal gradient is opaque and hides the window colour, so it has to come
            // before the violet veil and the glows.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0f1f6b), 0.0f, 0.0f, juce::Colour (0xff0a5a78), W, H, false));
            g.fillAll();
            // The veil is clear at the top and reaches full strength at 55% of the height, keeping
            // that strength down to the bottom.
            g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.5f * W, 0.0f,
                                                     juce::Colour (0x665a2aa0), 0.5f * W, 0.55f * H, false));
            g.fillAll();
            paintGlow (g, { 0.06f * W, 0.1f * H }, 480.0f, juce::Colour (0x77ff5fa8));
            paintGlow (g, { 0.94f * W, 0.16f * H }, 440.0f, juce::Colour (0x6633d1ff));
            paintGlow (g, { 0.8f * W, 0.98f * H }, 480.0f, juce::Colour (0x66ffa13d));
            paintGlow (g, { 0.28f * W, 0.92f * H }, 420.0f, juce::Colour (0x667a5cff));
        }

        juce::Colour dividerColour (const PanelPalette& p)
        {
            // With style 2 the main card gets a top band in the cardRaised colour, and what is
            // drawn there needs the heading colour to match it.
            return (p.styles[0] == 2 ? p.heading : p.text).withAlpha ((juce::uint8) 0x47);
        }

        void paintLogoAndName (juce::Graphics& g, const panellayout::Layout& layout, const PanelPalette& p)
        {
            const auto h = layout.headerBox;
            drawLogoMark (g, juce::Rectangle<float> ((float) h.getX() + 12.0f, (float) h.getY() + 11.0f, 46.0f, 46.0f));

            const auto font = makeUiFont (21.0f, true);
            g.setFont (font);
            const juce::String first ("Quor "), second ("velle");
            g.setColour (p.heading);
            g.drawText (first, h.getX() + 70, h.getY() + 13, 200, 24, juce::Justification::centredLeft, true);

            // The width is measured without the trailing space, so the second part starts right
            // where the visible letters end and the two read as one word.
            const int x = h.getX() + 70 + juce::roundToInt (font.getStringWidthFloat ("Quor"));
            // A light header takes the darker gold, as the bright one would have little contrast
            // there.
            g.setColour (brightness (p.cardRaised) > 0.6f ? darkGold : gold);
            g.drawText (second, x, h.getY() + 13, 120, 24, juce::Justification::centredLeft, true);
        }

        void paintLegend (juce::Graphics& g, const panellayout::Layout& layout, const PanelPalette& p,
                          const PaintState& s)
        {
            const auto m = layout.mainCardBox;
            const auto font = makeUiFont (12.0f, false);
            const char* const sources[] = { "хорошо дальше", "звучит сейчас", "мажор", "минор" };

            juce::String texts[4];
            int widths[4];
            for (int i = 0; i < 4; ++i)
            {
                texts[i] = text (sources[i]);
                // The 34 pixels are 20 for the swatch and its gap before the text, plus 14 between
                // entries.
                widths[i] = juce::roundToInt (font.getStringWidthFloat (texts[i])) + 34;
            }

            const int right = m.getRight() - 16;
            // The legend gives way to the key-change hint when that shows, otherwise to the last
            // tab.
            const int left = s.keyHintRight > 0 ? s.keyHintRight : layout.tabs.tabsEndX;
            const int room = right - left - 14;

            int count = 4;
            int sum = widths[0] + widths[1] + widths[2] + widths[3];
            // The last entry needs no gap after it, hence the 14 taken off. With widths 124, 129,
            // 79 and 74 the sum is 406 and 392 pixels are needed. In a room of 300 only the first
            // two stay, needing 239; below that nothing is drawn.
            if (sum - 14 > room)
            {
                count = 2;
                sum = widths[0] + widths[1];
                if (sum - 14 > room)
                    return;
            }

            // The test uses the strongest channel, with the limit at about 153 of 255, so a
            // saturated colour counts as light even when brightness() would rate it low.
            const bool warmRaised = juce::jmax (p.raised.getRed(), p.raised.getGreen(), p.raised.getBlue()) > 0.6f * 255.0f;
            const juce::Colour swatches[] = { warmRaised ? amber : gold, p.accent, p.accents[0], p.accents[1] };

            // The row is laid out from its right end, so a shorter legend keeps the same right
            // margin.
            float x = (float) (right - (sum - 14));
            const float y0 = (float) m.getY() + 22.0f;
            g.setFont (font);

            for (int i = 0; i < count; ++i)
            {
                g.setColour (swatches[i]);
                // The first two entries are shown as outlined frames and the last two as filled
                // bars, in the order of the texts and swatches. The three arrays must stay in
                // step.
                if (i < 2)
                    g.drawRoundedRectangle (x + 1.0f, y0 - 6.0f, 14.0f, 12.0f, 3.0f, 1.8f);
                else
                    g.fillRoundedRectangle (x + 1.0f, y0 - 2.0f, 14.0f, 4.0f, 2.0f);

                // withAlpha replaces the divider's faint alpha instead of multiplying it, so the
                // text comes out stronger than the divider line.
                g.setColour (dividerColour (p).withAlpha ((juce::uint8) 0x9e));
                g.drawText (texts[i], juce::Rectangle<float> (x + 20.0f, y0 - 10.0f, (float) widths[i] - 20.0f, 20.0f),
                            juce::Justification::centredLeft, true);
                x += (float) widths[i];
            }
        }

        void paintSectionsCaption (juce::Graphics& g, const panellayout::Layout& layout, const PanelPalette& p)
        {
            const auto redo = layout.redoButton;
            const auto a = layout.sectionButtons[0];
            g.setFont (makeUiFont (12.0f, false));
            g.setColour (p.textDim);
            // The caption fills the gap between the redo button and the first section button, less
            // 6 pixels on either side. A long translation is squeezed to no less than 70% of its
            // width before it is cut.
            g.drawFittedText (text ("Секции"), redo.getRight() + 6, redo.getY(), a.getX() - redo.getRight() - 12,
                              redo.getHeight(), juce::Justification::centredRight, 1, 0.7f);
        }

        void paintPresetsGroup (juce::Graphics& g, const panellayout::Layout& layout, const PanelPalette& p)
        {
            const auto fill = p.accent.withAlpha ((juce::uint8) (p.lightTheme ? 0x1f : 0x29));
            drawPanel (g, layout.presetsBox.toFloat(), juce::jmin (p.smallRadius + 1.0f, 8.0f), fill,
                       p.accent.withAlpha ((juce::uint8) 0xb2), p.sketch ? 2.0f : 1.2f);

            auto caption = p.accent;
            // A bright accent is hard to read on a light theme, so its channels are divided by
            // about 1.3 while the alpha stays. A full channel of 1.0 becomes 0.77.
            if (p.lightTheme && brightness (caption) > 0.6f)
                caption = juce::Colour::fromFloatRGBA (caption.getFloatRed() * 0.7692308f, caption.getFloatGreen() * 0.7692308f,
                                                       caption.getFloatBlue() * 0.7692308f, caption.getFloatAlpha());

            g.setColour (caption);
            g.setFont (makeUiFont (14.0f, true));
            // The note sign is not ASCII, so it has to go through fromUTF8; a plain char pointer
            // would not be read as UTF-8.
            g.drawFittedText (juce::String::fromUTF8 ("♫  ") + text ("ПРОГРЕССИИ И ПРЕСЕТЫ"), layout.presetsCaptionBox,
                              juce::Justification::centred, 1, 0.75f);
        }

        void paintKeyboardHints (juce::Graphics& g, const panellayout::Layout& layout, const PanelPalette& p,
                                 const PaintState& s)
        {
            const auto k = layout.keyboardCardBox;
            g.setColour (p.textDim);

            if (s.standalone)
            {
                g.setFont (makeUiFont (12.0f, false));
                // The line starts 260 pixels in, to the right of the card's title, and stops 16
                // pixels before the card's right edge.
                g.drawText (text ("клавиатура компьютера играет мелодию: A S D F G H J K — белые, W E T Y U O P — чёрные, Z / X — октава"),
                            k.getX() + 260, k.getY() + 8, k.getWidth() - 276, 26, juce::Justification::centredLeft, true);
            }

            if (s.advanced)
            {
                g.setFont (makeUiFont (11.5f, false));
                g.drawText (text ("полоски под клавишами — диапазоны: тяни полоску или её край"), k.getX() + 16,
                            k.getBottom() - 20, 600, 14, juce::Justification::topLeft, true);
            }
        }
    }

    // The weights add up to 1, so black gives 0 and white gives 1. Pure green gives about 0.83,
    // pure red 0.49 and pure blue 0.26. Against the 0.6 limit used in this code, green therefore
    // counts as light while red and blue do not.
    float brightness (juce::Colour c) noexcept
    {
        const float r = c.getFloatRed(), gr = c.getFloatGreen(), b = c.getFloatBlue();
        return std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b);
    }

    void paintBlob (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
    {
        // The gradient ends in the same colour at zero alpha, so it fades without shifting towards
        // grey or black.
        juce::ColourGradient gradient (colour, centre.x, centre.y, colour.withAlpha (0.0f), centre.x + radius, centre.y, true);
        g.setGradientFill (gradient);
        // The ellipse is only three quarters as high as it is wide while the gradient stays
        // circular. At its top and bottom a quarter of the colour's alpha is therefore left.
        g.fillEllipse (centre.x - radius, centre.y - 0.75f * radius, 2.0f * radius, 1.5f * radius);
    }

    // Unlike paintBlob this fills the full circle, so the colour has faded to nothing at the whole
    // rim.
    void paintGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
    {
        juce::ColourGradient gradient (colour, centre.x, centre.y, colour.withAlpha (0.0f), centre.x + radius, centre.y, true);
        g.setGradientFill (gradient);
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    }

    void paintStar (juce::Graphics& g, juce::Point<float> centre, float outerRadius, juce::Colour fill,
                    juce::Colour outline, float outlineWidth)
    {
        juce::Path star;
        star.addStar (centre, 5, 0.45f * outerRadius, outerRadius);

        // A fully transparent fill leaves just the outline.
        if (fill.getAlpha() != 0)
        {
            g.setColour (fill);
            g.fillPath (star);
        }

        g.setColour (outline);
        g.strokePath (star, juce::PathStrokeType (outlineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawLogoMark (juce::Graphics& g, juce::Rectangle<float> square)
    {
        // The header shows the same emblem as the about card and the update notice.
        drawLogo (g, square);
    }

    void paintCard (juce::Graphics& g, const PanelPalette& p, juce::Rectangle<int> box, bool raised)
    {
        // An empty box draws nothing, not even a shadow or a border.
        if (box.getWidth() < 1 || box.getHeight() < 1)
            return;

        const auto b = box.toFloat();
        const float r = p.cardRadius;

        if (p.cardShadow)
        {
            // The shadow must precede the card's face, which covers all but its rim. This layer
            // sticks out 1 pixel at each side and 4 below; the next one sits 1 pixel lower than
            // the card.
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x0d));
            g.fillRoundedRectangle (b.getX() - 1.0f, b.getY() + 2.0f, b.getWidth() + 2.0f, b.getHeight() + 2.0f, r + 1.0f);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x0f));
            g.fillRoundedRectangle (b.translated (0.0f, 1.0f), r);
        }

        if (raised)
            drawPanel (g, b, r, p.cardRaised, p.cardBorder, p.cardBorderWidth);
        else if (p.cardTop == p.cardBottom)
            drawPanel (g, b, r, p.cardTop, p.cardBorder, p.cardBorderWidth);
        else
        {
            // The gradient is filled here first, and drawPanel then gets a transparent fill so
            // that it adds only the border over it.
            g.setGradientFill (juce::ColourGradient (p.cardTop, 0.0f, b.getY(), p.cardBottom, 0.0f, b.getBottom(), false));
            g.fillRoundedRectangle (b, r);
            drawPanel (g, b, r, juce::Colours::transparentBlack, p.cardBorder, p.cardBorderWidth);
        }

        if (p.styles[1] == 3 || p.skinIndex == 8)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
            // The highlight is inset by the corner radius so that it does not stick out past the
            // rounded corners. The jmax stops the width going negative on a card narrower than two
            // radii.
            g.fillRect (b.getX() + r, b.getY() + 1.0f, juce::jmax (b.getWidth() - 2.0f * r, 0.0f), 1.0f);
        }
    }

    void drawCardHeader (juce::Graphics& g, const PanelPalette& p, juce::Rectangle<int> box, const char* title,
                         int foldBit, bool folded, int limitX)
    {
        const auto b = box.toFloat();
        const int t = p.styles[2];

        // Title style 3 lays a 35-pixel band behind the caption, with its lowest row darkened as
        // an edge, so it must be painted before the text and the marker.
        if (t == 3)
        {
            g.setColour (juce::Colour (0xff9aa2aa));
            g.fillPath (roundedTop ({ b.getX(), b.getY(), b.getWidth(), 35.0f }, p.cardRadius));
            g.setColour (juce::Colour (0xff7a828b));
            g.fillRect (b.getX(), b.getY() + 34.0f, b.getWidth(), 1.0f);
        }

        const auto colour = t < 2 ? p.accent : p.text;
        auto caption = text (title);
        juce::Font font = makeUiFont (17.0f, true);
        // Style 0 keeps the caption as written at 17 points. The other styles use smaller, spaced
        // capitals, and style 4 slants them as well.
        if (t != 0)
        {
            font = makeUiFont (14.5f, true).withExtraKerningFactor (0.07f);
            caption = toUpperUi (caption);
            if (t == 4)
                font = font.italicised();
        }

        int textX = box.getX() + 16;
        g.setColour (colour);

        // The marker points right when folded and down when open. It pushes the text from 16 to 36
        // pixels so that the two do not overlap.
        if (foldBit != 0)
        {
            const float cx = b.getX() + 22.0f, cy = b.getY() + 21.0f;
            juce::Path marker;
            if (folded)
                marker.addTriangle (cx - 3.5f, cy - 6.0f, cx - 3.5f, cy + 6.0f, cx + 5.0f, cy);
            else
                marker.addTriangle (cx - 6.0f, cy - 3.5f, cx + 6.0f, cy - 3.5f, cx, cy + 5.0f);
            g.fillPath (marker);
            textX = box.getX() + 36;
        }

        // A limit counts only when it lies right of the text's start. With textX at 1236 and
        // limitX at 1400 the caption gets 154 pixels, leaving a gap of 10; with limitX 0 it gets
        // 300.
        const int width = limitX > textX ? limitX - textX - 10 : 300;
        g.setFont (font);
        g.drawFittedText (caption, textX, box.getY() + 10, width, 22, juce::Justification::centredLeft, 1, 0.7f);

        // The rule separates the title from the body, so it is left out for folded cards, cards of
        // 50 pixels or less, and titles without a fold marker.
        if ((t == 2 || t == 4) && foldBit != 0 && ! folded && box.getHeight() > 50)
        {
            if (t == 4)
            {
                g.setColour (p.cardBorder);
                g.fillRect (b.getX() + 12.0f, b.getY() + 33.0f, b.getWidth() - 24.0f, 1.0f);
            }
            else
            {
                juce::Path rule;
                rule.startNewSubPath (b.getX() + 8.0f, b.getY() + 37.0f);
                // Both ends of the rule curve down by 4 pixels, like the top of a frame around the
                // body.
                rule.quadraticTo (b.getX() + 8.0f, b.getY() + 33.0f, b.getX() + 13.0f, b.getY() + 33.0f);
                rule.lineTo (b.getRight() - 13.0f, b.getY() + 33.0f);
                rule.quadraticTo (b.getRight() - 8.0f, b.getY() + 33.0f, b.getRight() - 8.0f, b.getY() + 37.0f);
                g.setColour (p.text.withAlpha ((juce::uint8) 0xb2));
                g.strokePath (rule, juce::PathStrokeType (1.0f));
            }
        }
    }

    void paintPanel (juce::Graphics& g, const panellayout::Layout& l, const PanelPalette& p, const PaintState& s)
    {
        // Filling the window colour first gives the translucent backdrop shapes something to blend
        // with. A backdrop number other than 1, 2 or 3 leaves it plain.
        g.fillAll (p.window);

        switch (p.styles[3])
        {
            case 1: paintPaperBackdrop (g, l, s); break;
            case 2: paintWoodBackdrop (g, s); break;
            case 3: paintGlassBackdrop (g, s); break;
            default: break;
        }

        paintCard (g, p, l.headerBox, true);
        for (const auto& box : { l.mainCardBox, l.chainCardBox, l.soundCardBox, l.drumsCardBox, l.melodyCardBox,
                                 l.keyboardCardBox })
            paintCard (g, p, box, false);

        const auto m = l.mainCardBox;
        // The band has to follow the card loop, or the main card's own fill would cover it.
        if (p.styles[0] == 2)
        {
            g.setColour (p.cardRaised);
            g.fillPath (roundedTop ({ (float) m.getX(), (float) m.getY(), (float) m.getWidth(), 44.0f }, p.cardRadius));
        }

        paintLogoAndName (g, l, p);

        g.setColour (dividerColour (p));
        // The line stands 9.5 pixels left of the fifth tab and so splits it from the first four.
        g.fillRect (juce::Rectangle<float> ((float) l.tabs.bounds[4].getX() - 9.5f, (float) m.getY() + 14.0f, 1.0f, 16.0f));

        if (s.viewIndex == 0 || s.viewIndex == 1)
            paintLegend (g, l, p, s);

        drawCardHeader (g, p, l.chainCardBox, "Цепочка", 0, false, 0);
        paintSectionsCaption (g, l, p);
        paintPresetsGroup (g, l, p);

        using namespace panellayout;
        // Each fold constant serves twice: its nonzero value asks for a marker, and masking
        // state.folded with it tells whether the card is closed.
        drawCardHeader (g, p, l.soundCardBox, "Звук", foldSound, (s.folded & foldSound) != 0, 0);
        drawCardHeader (g, p, l.drumsCardBox, "Ударные", foldDrums, (s.folded & foldDrums) != 0, s.drumsTitleLimit);
        drawCardHeader (g, p, l.melodyCardBox, "Авто-мелодия", foldMelody, (s.folded & foldMelody) != 0, s.melodyTitleLimit);
        drawCardHeader (g, p, l.keyboardCardBox, "Игра с клавиатуры", foldKeyboard, (s.folded & foldKeyboard) != 0,
                        s.keyboardTitleLimit);

        // A folded keyboard card has no room for the hints.
        if ((s.folded & foldKeyboard) == 0)
            paintKeyboardHints (g, l, p, s);
    }

    void paintSkinIcon (juce::Graphics& g, juce::Point<float> c, const PanelPalette& p, bool highlighted)
    {
        juce::Path palette;
        palette.addEllipse (c.x - 11.0f, c.y - 9.0f, 22.0f, 18.0f);
        palette.addEllipse (c.x + 3.0f, c.y + 1.5f, 5.0f, 4.5f);
        palette.setUsingNonZeroWinding (false);
        g.setColour (p.icon.withAlpha ((juce::uint8) (highlighted ? 255 : 217)));
        g.strokePath (palette, juce::PathStrokeType (1.6f));

        // The dots keep clear of the lower right, where the palette's thumb hole is.
        const juce::Point<float> dots[] = { { -5.5f, -3.0f }, { 0.0f, -5.0f }, { 5.5f, -3.0f }, { -5.5f, 3.0f } };
        for (int i = 0; i < 4; ++i)
        {
            // The dots take the skin's four accents, so the icon changes with the applied skin.
            g.setColour (p.accents[(size_t) i]);
            g.fillEllipse (c.x + dots[i].x - 2.4f, c.y + dots[i].y - 2.4f, 4.8f, 4.8f);
        }
    }

    void paintGearIcon (juce::Graphics& g, juce::Point<float> c, const PanelPalette& p, bool highlighted)
    {
        juce::Path gear;
        const float pi = juce::MathConstants<float>::pi;
        // Sixteen steps of 22.5 degrees alternate between radius 10 and 7.8, which makes eight
        // teeth and eight gaps.
        for (int i = 0; i < 16; ++i)
        {
            // Angles run clockwise from the top. Taking off half a step makes the first tooth span
            // -11.25 to +11.25 degrees, so it points straight up.
            const float b = (float) i * 2.0f * pi / 16.0f - pi / 16.0f;
            const float a = i % 2 == 0 ? 10.0f : 7.8f;
            const juce::Point<float> p1 (c.x + a * std::sin (b), c.y - a * std::cos (b));
            const juce::Point<float> p2 (c.x + a * std::sin (b + pi / 8.0f), c.y - a * std::cos (b + pi / 8.0f));
            if (i == 0)
                gear.startNewSubPath (p1);
            else
                gear.lineTo (p1);
            // p2 ends the arc at the angle where the next step begins with the other radius, so
            // the next lineTo draws the tooth's side.
            gear.lineTo (p2);
        }
        gear.closeSubPath();
        gear.addEllipse (c.x - 3.6f, c.y - 3.6f, 7.2f, 7.2f);
        // Even-odd filling turns the inner ellipse into a hole.
        gear.setUsingNonZeroWinding (false);
        g.setColour (p.text.withAlpha ((juce::uint8) (highlighted ? 255 : 0xd9)));
        g.fillPath (gear);
    }
}
