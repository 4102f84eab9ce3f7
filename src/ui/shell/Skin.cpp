/*
 * Builds the full set of theme values for a skin and publishes it in the shared palette that
 * painters read. applySkin is the entry point: it fetches the custom colours if the index calls
 * for them and hands them to makePalette. That starts from a built-in row or from six custom
 * colours, derives the remaining values, lets setPerSkinValues add styles and control colours, and
 * finally corrects the accent for contrast. The order of these steps matters, as later ones read
 * what earlier ones set. The colour helpers at the top and middle are pure functions.
 */
#include "Skin.h"

#include <state/state.h>

#include <cmath>

namespace skin
{
    // Holds the defaults from the struct until applySkin replaces it as a whole, so no value of
    // the previous skin survives a change.
    Palette palette;

    namespace
    {
        // The order is background, surface, control, text, accent, accent2, the same that
        // parseCustomSkin returns and makePalette unpacks.
        const std::array<juce::Colour, 6> defaultCustomColours { juce::Colour (0xff141518), juce::Colour (0xff1f2024),
                                                                 juce::Colour (0xff2a2b30), juce::Colour (0xfff2f2f3),
                                                                 juce::Colour (0xff5fd068), juce::Colour (0xfff5c542) };

        // Undoes the sRGB curve for one channel, giving 0 to 1. Bytes up to 10 fall on the
        // straight part, larger ones on the power curve.
        float linearChannel (juce::uint8 byte) noexcept
        {
            const auto c = (float) byte / 255.0f;
            return c <= 0.03928f ? c / 12.92f : std::pow ((c + 0.055f) / 1.055f, 2.4f);
        }

        // Weighs linear light, unlike luminance(), which works on the encoded channels. Byte 128
        // grey gives about 0.22 here but 0.50 there, so thresholds cannot be carried from one to
        // the other. Alpha is ignored.
        float relativeLuminance (juce::Colour c) noexcept
        {
            return 0.2126f * linearChannel (c.getRed()) + 0.7152f * linearChannel (c.getGreen())
                   + 0.0722f * linearChannel (c.getBlue());
        }

        // The amount is the share of the second colour: 0.10 stays close to the first. The result
        // is forced opaque whatever the alphas of the inputs.
        juce::Colour mixed (juce::Colour from, juce::Colour towards, float amount)
        {
            return from.interpolatedWith (towards, amount).withAlpha ((juce::uint8) 0xff);
        }

        // The two arrays are read by position: caps on buttons, caps on captions, sketch, raised
        // cards; then tab, control, header and backdrop style. Skin 8, for example, passes both
        // caps flags and control and header style 2.
        void setStyles (Palette& p, float cardRadius, float controlRadius, float outlineWidth,
                        std::array<bool, 4> flags, std::array<int, 4> styles)
        {
            p.cardRadius = cardRadius;
            p.controlRadius = controlRadius;
            p.outlineWidth = outlineWidth;
            p.capsButtons = flags[0];
            p.capsCaptions = flags[1];
            p.sketch = flags[2];
            p.raisedCards = flags[3];
            p.tabStyle = styles[0];
            p.controlStyle = styles[1];
            p.headerStyle = styles[2];
            p.backdropStyle = styles[3];
        }

        // The skin-specific values; the plain defaults (p-colours) first, then what each skin sets apart.
        void setPerSkinValues (Palette& p, int skinIndex)
        {
            const juce::Colour white (0xffffffff);
            const auto p1 = p.surface, p2 = p.control, p3 = p.controlHover, p4 = p.border, p5 = p.text,
                       p7 = p.accent;

            p.cardOutline = p4;
            p.cardFillTop = p.cardFillBottom = p.headerFill = p1;
            p.headerText = p.controlText = p5;
            p.controlFill = p2;
            p.controlFillHover = p3;
            p.controlOutline = p4;
            p.sliderTrack = p3;
            // These copies are taken before makePalette darkens the accent on light skins, so
            // slider and toggle keep the undarkened colour unless a case replaces it.
            p.sliderFill = p7;
            p.sliderThumb = white;
            p.toggleOn = p7;

            switch (skinIndex)
            {
                case 0:
                    p.controlOutline = juce::Colour (0x00000000);
                    // An outline width of 0 also sends drawChordTile down its flat branch, without
                    // shadow or outline.
                    setStyles (p, 12.0f, 7.0f, 0.0f, { false, false, false, false }, { 0, 0, 0, 0 });
                    break;
                case 1:
                    p.cardOutline = juce::Colour (0xff232120);
                    p.cardFillTop = p.cardFillBottom = p.headerFill = juce::Colour (0x99fffdf6);
                    p.controlOutline = juce::Colour (0xff232120);
                    p.sliderTrack = juce::Colour (0xff8a8174);
                    p.sliderFill = juce::Colour (0xff3fb83a);
                    // The third flag turns on the sketch look: wobbling outlines, tilted chord
                    // tiles and the hand-drawn face.
                    setStyles (p, 12.0f, 9.0f, 2.0f, { false, false, true, false }, { 0, 1, 0, 1 });
                    break;
                case 2:
                    p.controlOutline = juce::Colour (0xffd6d9e0);
                    p.sliderTrack = juce::Colour (0xffd9dce6);
                    setStyles (p, 12.0f, 9.0f, 1.0f, { false, false, false, true }, { 0, 0, 0, 0 });
                    break;
                case 3: case 5: case 6: case 7: case 4:
                    // Five skins share this case; skin 4 differs by its pale slider track and its
                    // raised cards.
                    p.sliderTrack = juce::Colour (skinIndex == 4 ? 0xffe3ddd6 : 0xff2a2a33);
                    p.sliderThumb = p7;
                    setStyles (p, 8.0f, 6.0f, 1.0f, { true, false, false, skinIndex == 4 }, { 1, 0, 1, 0 });
                    break;
                case 8:
                    p.cardOutline = juce::Colour (0xffa39d89);
                    p.cardFillTop = p.headerFill = juce::Colour (0xffe9e4d4);
                    p.cardFillBottom = juce::Colour (0xffdfdac8);
                    p.controlOutline = juce::Colour (0xff8f8977);
                    p.sliderTrack = juce::Colour (0xff26251f);
                    p.toggleOn = juce::Colour (0xff2b2a27);
                    setStyles (p, 3.0f, 2.5f, 1.0f, { true, true, false, false }, { 0, 2, 2, 0 });
                    break;
                case 9:
                    p.cardOutline = juce::Colour (0xff8a929a);
                    p.controlFill = juce::Colour (0xffe2e6ea);
                    p.controlFillHover = juce::Colour (0xffeef1f3);
                    p.controlOutline = juce::Colour (0xff7a828b);
                    p.sliderTrack = juce::Colour (0xff59606a);
                    p.toggleOn = juce::Colour (0xff1d8a96);
                    // Control style 3 here, like style 4 in the next skin, gives chord tiles their
                    // bevel.
                    setStyles (p, 4.0f, 3.0f, 1.0f, { false, false, false, false }, { 0, 3, 3, 2 });
                    break;
                case 10:
                    p.cardOutline = juce::Colour (0xff9eabbd);
                    p.cardFillTop = juce::Colour (0xffe0e7f0);
                    p.cardFillBottom = juce::Colour (0xffcdd6e3);
                    p.headerFill = juce::Colour (0xff24272d);
                    p.headerText = p.controlText = juce::Colour (0xfff2f4f8);
                    p.controlFill = juce::Colour (0xff0e0f12);
                    p.controlFillHover = juce::Colour (0xff22252c);
                    p.controlOutline = juce::Colour (0xff0e0f12);
                    p.sliderTrack = juce::Colour (0xffaab6c6);
                    p.sliderFill = juce::Colour (0xff4a586d);
                    p.toggleOn = juce::Colour (0xff4a586d);
                    setStyles (p, 4.0f, 3.0f, 1.0f, { true, false, false, false }, { 2, 4, 4, 0 });
                    break;
                case 11:
                    p.cardOutline = juce::Colour (0x66ffffff);
                    p.cardFillTop = p.headerFill = juce::Colour (0x30ffffff);
                    p.cardFillBottom = juce::Colour (0x1cffffff);
                    p.controlFill = juce::Colour (0x26ffffff);
                    p.controlFillHover = juce::Colour (0x3cffffff);
                    p.controlOutline = juce::Colour (0x40ffffff);
                    p.sliderTrack = juce::Colour (0x40ffffff);
                    // The fills above are translucent white, so the backdrop shows through them.
                    // Backdrop style 3 is what makes drawPanel add its glaze.
                    setStyles (p, 16.0f, 10.0f, 1.0f, { false, false, false, true }, { 1, 0, 0, 3 });
                    break;
                default:
                    // makePalette clamps the index, so from there this case serves the custom
                    // skin, whose cards are raised when it is light.
                    setStyles (p, 10.0f, 7.0f, 1.0f, { false, false, false, p.light }, { 0, 0, 0, 0 });
                    break;
            }
        }
    }

    juce::Colour Palette::colourAt (int entry) const noexcept
    {
        // Callers rely on this order as the numbering. A colour inserted in the middle would shift
        // the later entries, and the limit of 14 below has to match the length of the list.
        const juce::Colour* const colours[] { &background, &surface, &control, &controlHover, &border, &text,
                                              &textDim, &accent, &accent2, &onAccent, &whiteKey, &blackKey,
                                              &sunken, &onBackground };
        return juce::isPositiveAndBelow (entry, 14) ? *colours[entry] : juce::Colour();
    }

    // Shrinks the distance to white and truncates: 100 with a keep of 0.5 gives 177. The factor
    // must lie between 0 and 1, or a channel could leave the byte range.
    juce::Colour lightened (juce::Colour c, float keep) noexcept
    {
        auto channel = [keep] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * keep); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }

    // The product must stay within 0 to 255, which a factor from 0 to 1 ensures.
    juce::Colour scaled (juce::Colour c, float factor) noexcept
    {
        auto channel = [factor] (juce::uint8 v) { return (juce::uint8) ((float) v * factor); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }

    // The weights add up to 1, so white gives 1 and black 0. Alpha plays no part: a translucent
    // colour counts as if it were opaque.
    float luminance (juce::Colour c) noexcept
    {
        const auto r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
        return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    }

    // The larger luminance goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero and sets the limit: black and white give 1.05 / 0.05 = 21.
    float contrastRatio (juce::Colour a, juce::Colour b) noexcept
    {
        const auto la = relativeLuminance (a), lb = relativeLuminance (b);
        return (juce::jmax (la, lb) + 0.05f) / (juce::jmin (la, lb) + 0.05f);
    }

    std::array<juce::Colour, 6> parseCustomSkin (const juce::String& text)
    {
        juce::StringArray tokens;
        tokens.addTokens (text, ",", {});

        // A text with the wrong number of tokens is dropped as a whole; given colours are not
        // mixed with defaults.
        if (tokens.size() != 6)
            return defaultCustomColours;

        std::array<juce::Colour, 6> colours;
        for (int i = 0; i < 6; ++i)
        {
            // Short tokens are padded to six digits first, so that "abc" is 000abc and still opaque; the bare
            // prefix would shift a short token's digits into the alpha byte.
            const auto token = tokens[i].trim();
            const auto digits = token.length() < 6 ? token.paddedLeft ('0', 6) : token;
            colours[(size_t) i] = juce::Colour ((juce::uint32) ("ff" + digits).getHexValue32());
        }
        return colours;
    }

    // Alpha is left out, which makes six digits per colour. For opaque colours parseCustomSkin
    // turns the text back into the same six values.
    juce::String formatCustomSkin (const std::array<juce::Colour, 6>& colours)
    {
        juce::StringArray tokens;
        for (auto c : colours)
            tokens.add (c.toDisplayString (false).toUpperCase());
        return tokens.joinIntoString (",");
    }

    std::array<juce::Colour, 6> loadCustomSkin()
    {
        return parseCustomSkin (readPreferenceText (preferenceKeys::customSkin));
    }

    Palette makePalette (int index, const std::array<juce::Colour, 6>& custom)
    {
        const auto g = juce::jlimit (0, customSkinIndex, index);
        Palette p;

        if (g < customSkinIndex)
        {
            const auto& row = builtInSkin (g);
            // The pointers follow the column order of the built-in table, so both have to change
            // together.
            juce::Colour* const colours[] { &p.background, &p.surface, &p.control, &p.controlHover, &p.border,
                                            &p.text, &p.textDim, &p.accent, &p.accent2, &p.onAccent, &p.whiteKey,
                                            &p.blackKey };
            for (size_t i = 0; i < 12; ++i)
                *colours[i] = juce::Colour (row.colours[i]);
            for (size_t i = 0; i < 4; ++i)
                p.chordAccents[i] = juce::Colour (row.chordAccents[i]);
        }
        else
        {
            const auto [c0, c1, c2, c3, c4, c5] = custom;
            p.background = c0;
            p.surface = c1;
            p.control = c2;
            // The missing shades are blends with the text colour, so they move the right way on
            // dark and light skins alike. With the default colours the red channel of the hover
            // shade rises from 42 to about 62.
            p.controlHover = mixed (c2, c3, 0.10f);
            p.border = mixed (c1, c3, 0.18f);
            p.text = c3;
            p.textDim = mixed (c3, c1, 0.45f);
            p.accent = c4;
            p.accent2 = c5;
            // Picks dark or white text for use on the accent. The default accent 5fd068 has a
            // luminance of about 0.71 and so gets the dark one.
            p.onAccent = luminance (c4) > 0.55f ? juce::Colour (0xff141518) : juce::Colour (0xffffffff);
            p.whiteKey = luminance (c3) > 0.5f ? juce::Colour (0xffeeeeee) : juce::Colour (0xffffffff);
            p.blackKey = juce::Colour (0xff1c1d20);
            // True when the text colour is bright, that is, on a dark skin; this selects the
            // second row, the paler accents.
            const auto darkText = luminance (c3) > 0.5f;
            const juce::uint32 accents[2][4] { { 0xff3772e0, 0xffa53fd0, 0xffe23b30, 0xff27b3a8 },
                                               { 0xff6aa8ff, 0xffb592ff, 0xffff7d7d, 0xff5fd4c0 } };
            for (size_t i = 0; i < 4; ++i)
                p.chordAccents[i] = juce::Colour (accents[darkText ? 1 : 0][i]);
        }

        // Lightness is judged by the text: dark text means a light skin. It has to be known before
        // the next call, which reads it.
        p.light = luminance (p.text) < 0.5f;
        setPerSkinValues (p, g);
        // Keeps the accent as chosen, for painters that need it without the darkening below.
        p.accentBase = p.accent;

        if (p.light)
        {
            // The middle of the card gradient stands for the whole card. Alpha is removed first
            // because some fills are translucent and contrastRatio does not look at it.
            const auto card = p.cardFillBottom.withAlpha ((juce::uint8) 0xff)
                                  .interpolatedWith (p.cardFillTop.withAlpha ((juce::uint8) 0xff), 0.5f);
            // Darkens by about 11% a step until the contrast with the card reaches 3.4: a channel
            // of 200 goes to 178, then 158. After 12 steps, at roughly a quarter of the original
            // brightness, it stops even if the contrast is still lower.
            for (int step = 0; step < 12; ++step)
            {
                if (contrastRatio (card, p.accent) >= 3.4f)
                    break;
                p.accent = scaled (p.accent, 0.8928571f);
            }
        }

        // On light skins sunken areas are the surface moved 7% towards the text, on dark ones the
        // plain background. Skins 1 and 11 then replace this with fixed values, the latter
        // translucent.
        p.sunken = p.light ? mixed (p.surface, p.text, 0.07f) : p.background;
        if (g == 1)
            p.sunken = juce::Colour (0xffece3d3);
        else if (g == 11)
            p.sunken = juce::Colour (0x48040a2c);

        // Text placed straight on the background may need another colour than text on cards: a
        // dark background gets near-white here whatever p.text is.
        p.onBackground = luminance (p.background) > 0.5f ? p.text : juce::Colour (0xfff2f2f3);
        p.skinIndex = g;
        return p;
    }

    void applySkin (int index)
    {
        // The preferences are read just for the custom skin; for a built-in index makePalette
        // ignores the second argument. This function requests no repaint itself.
        const auto custom = index >= customSkinIndex ? loadCustomSkin() : defaultCustomColours;
        palette = makePalette (index, custom);
    }
}
