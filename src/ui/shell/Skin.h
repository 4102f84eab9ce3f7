#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace skin
{
    inline constexpr int numBuiltInSkins = 12;
    inline constexpr int customSkinIndex = 12;

    /** One row of the built-in skin table. */
    struct Skin
    {
        const char* name; // UTF-8
        std::array<juce::uint32, 12> colours; // background .. blackKey, ARGB
        std::array<juce::uint32, 4> chordAccents;
    };

    /** The built-in skin of row 0 to 11 (clamped). */
    const Skin& builtInSkin (int index) noexcept;

    /** The theme values every painter reads; filled by applySkin. */
    struct Palette
    {
        juce::Colour background { 0xff141518 }, surface { 0xff1f2024 }, control { 0xff2a2b30 },
                     controlHover { 0xff34353b }, border { 0xff3a3c43 }, text { 0xfff2f2f3 },
                     textDim { 0xff8d8f98 }, accent { 0xff5fd068 }, accent2 { 0xfff5c542 },
                     onAccent { 0xff141518 }, whiteKey { 0xffeeeeee }, blackKey { 0xff1c1d20 },
                     sunken { 0xff141518 }, onBackground { 0xfff2f2f3 };
        int skinIndex = 0;
        std::array<juce::Colour, 4> chordAccents { juce::Colour (0xff6aa8ff), juce::Colour (0xffb592ff),
                                                   juce::Colour (0xffff7d7d), juce::Colour (0xff5fd4c0) };
        bool light = false;
        float cardRadius = 12.0f, controlRadius = 7.0f, outlineWidth = 0.0f;
        juce::Colour cardOutline, cardFillTop, cardFillBottom, headerFill, headerText, controlFill,
                     controlFillHover, controlText, controlOutline, sliderTrack, sliderFill, sliderThumb,
                     toggleOn, accentBase;
        bool capsButtons = false, capsCaptions = false, sketch = false, raisedCards = false;
        int tabStyle = 0, controlStyle = 0, headerStyle = 0, backdropStyle = 0;

        /** The first fourteen colours by their number, 0 background to 13 onBackground (views that
            address the palette by entry read it here); transparent black outside. */
        juce::Colour colourAt (int entry) const noexcept;
    };

    /** [message thread] The palette of the skin applied last, shared by every editor of the process. */
    extern Palette palette;

    /** Perceived brightness, 0 to 1: sqrt (0.241 R² + 0.691 G² + 0.068 B²). */
    float luminance (juce::Colour colour) noexcept;

    /** Each of red, green and blue moved towards white: 255 - (255 - c) * keep; alpha kept. */
    juce::Colour lightened (juce::Colour colour, float keep) noexcept;

    /** Each of red, green and blue multiplied (truncating); alpha kept. */
    juce::Colour scaled (juce::Colour colour, float factor) noexcept;

    /** The WCAG contrast ratio of two opaque colours, 1 to 21. */
    float contrastRatio (juce::Colour a, juce::Colour b) noexcept;

    /** The six custom colours (background, surface, control, text, accent, accent2) a "customSkin" text gives:
        exactly six comma-separated hexadecimal tokens, each made opaque; any other count gives the defaults. */
    std::array<juce::Colour, 6> parseCustomSkin (const juce::String& text);

    /** "customSkin" for six colours: RRGGBB in capitals, joined by ",". */
    juce::String formatCustomSkin (const std::array<juce::Colour, 6>& colours);

    /** [message thread] Re-reads the preferences file and parses its "customSkin". */
    std::array<juce::Colour, 6> loadCustomSkin();

    /** The palette for a skin index (below 0 acts as 0; 12 and more take the given custom colours). */
    Palette makePalette (int index, const std::array<juce::Colour, 6>& customColours);

    /** [message thread] Fills palette for a skin index; the custom skin reads its colours from the
        preferences. */
    void applySkin (int index);
}
