/*
 * Checks how a skin index, plus six custom colours for skin 12, becomes a palette. Most tests call
 * makePalette, which returns a palette to compare; the clamping test goes through applySkin, which
 * changes the global palette and reads the stored custom colours, so it runs under ScopedSkin and
 * resets the preference afterwards. The rest cover contrast correction of the accent, parsing of
 * the custom skin text and lookup of palette entries by number.
 */
#include "ShellTestSupport.h"

#include <state/state.h>

using namespace shelltest;

namespace
{
    // The order matches the six tokens of the custom skin text. Values are ARGB, so they need the
    // leading ff to be opaque.
    std::array<juce::Colour, 6> customColours (juce::uint32 background, juce::uint32 surface, juce::uint32 control,
                                               juce::uint32 text, juce::uint32 accent, juce::uint32 accent2)
    {
        return { juce::Colour (background), juce::Colour (surface), juce::Colour (control), juce::Colour (text),
                 juce::Colour (accent), juce::Colour (accent2) };
    }
}

TEST (Skins, IndicesOutsideTheTableClampToGraphiteAndCustom)
{
    const ScopedSkin restore (0);
    // Has to be stored before applySkin (40), which ends up on skin 12 and takes its colours from
    // this preference. The tokens have no alpha: "102030" becomes 0xff102030.
    writePreference (preferenceKeys::customSkin, "102030,203040,304050,F0F0F0,FF0000,00FF00");

    skin::applySkin (-3);
    EXPECT_EQ (skin::palette.skinIndex, 0);
    EXPECT_EQ (skin::palette.background, juce::Colour (0xff141518));

    skin::applySkin (40);
    EXPECT_EQ (skin::palette.skinIndex, 12);
    EXPECT_EQ (skin::palette.background, juce::Colour (0xff102030));
    EXPECT_EQ (skin::palette.accent, juce::Colour (0xffff0000));

    writePreference (preferenceKeys::customSkin, juce::var());
}

TEST (Skins, SunkenAndLightnessFollowTheTable)
{
    // A sunken value of 0 marks skins whose sunken colour is not listed but computed: the surface
    // moved 7% of the way towards the text colour, then made opaque. Skin 11 shows that a listed
    // value may be translucent.
    struct Case { int skin; bool light; juce::uint32 sunken; };
    const Case cases[] {
        { 0, false, 0xff141518 }, { 1, true, 0xffece3d3 }, { 3, false, 0xff08040a }, { 11, false, 0x48040a2c },
        { 2, true, 0 }, { 4, true, 0 }, { 8, true, 0 }, { 9, true, 0 }, { 10, true, 0 }, { 5, false, 0xff0d0710 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.skin);
        const auto p = skin::makePalette (c.skin, {});
        EXPECT_EQ (p.light, c.light);
        if (c.sunken != 0)
            EXPECT_EQ (p.sunken, juce::Colour (c.sunken));
        else
            EXPECT_EQ (p.sunken, p.surface.interpolatedWith (p.text, 0.07f).withAlpha (1.0f));
    }
}

TEST (Skins, YamsDiffersFromItsGroupOnlyInSliderTrackAndRaisedCards)
{
    // Five fields are compared here. The two skins also differ in lightness: in the cases above, 3
    // is dark and 4 is light.
    const auto crimson = skin::makePalette (3, {});
    const auto yams = skin::makePalette (4, {});
    EXPECT_EQ (crimson.sliderTrack, juce::Colour (0xff2a2a33));
    EXPECT_EQ (yams.sliderTrack, juce::Colour (0xffe3ddd6));
    EXPECT_FALSE (crimson.raisedCards);
    EXPECT_TRUE (yams.raisedCards);
    EXPECT_EQ (crimson.tabStyle, yams.tabStyle);
    EXPECT_EQ (crimson.capsButtons, yams.capsButtons);
    EXPECT_EQ (crimson.cardRadius, yams.cardRadius);
}

TEST (Skins, PaleAccentOnAWhiteCardIsDarkenedToContrastAndAccentBaseKeepsIt)
{
    const juce::Colour pale (0xfffff3a0);
    // Background and surface are both white, so the pale accent lacks contrast and must be
    // darkened.
    const auto p = skin::makePalette (12, customColours (0xffffffff, 0xffffffff, 0xfff4f4f4, 0xff1d1b1a,
                                                         pale.getARGB(), 0xff3366cc));
    ASSERT_TRUE (p.light);
    EXPECT_EQ (p.accentBase, pale);
    EXPECT_EQ (p.sliderFill, pale) << "the table's accent entries keep the uncorrected accent";

    const juce::Colour white (0xffffffff);
    EXPECT_GE (skin::contrastRatio (white, p.accent), 3.4f);

    // Walk the steps back: the accent is pale × 0.8928571 n times, n ≤ 12, and n − 1 steps were not enough.
    auto walked = pale;
    int steps = 0;
    // Repeats the scaling step by step, since each step rounds to an 8-bit colour and one
    // multiplication by the power could land elsewhere. The limit of 12 ends the loop if the
    // accent is not on this path, and the assertion below then fails.
    while (walked != p.accent && steps < 12)
    {
        walked = skin::scaled (walked, 0.8928571f);
        ++steps;
    }
    ASSERT_EQ (walked, p.accent);
    EXPECT_GE (steps, 1);
    // The colour one step earlier, which is the pale accent itself if a single step was enough. It
    // must still miss 3.4, proving that the accent was darkened no more than needed.
    auto before = pale;
    for (int i = 0; i < steps - 1; ++i)
        before = skin::scaled (before, 0.8928571f);
    EXPECT_LT (skin::contrastRatio (white, before), 3.4f);
}

TEST (Skins, CustomSkinWithLightTextIsDarkWithGraphiteAccents)
{
    const auto p = skin::makePalette (12, customColours (0xff202020, 0xff303030, 0xff404040, 0xfff2f2f3,
                                                         0xff5fd068, 0xfff5c542));
    EXPECT_FALSE (p.light);
    // This accent already stands out from the dark surface, so it is left uncorrected.
    EXPECT_EQ (p.accent, p.accentBase);
    // The chord accents are not among the six custom colours; they stay fixed whatever the user
    // enters.
    EXPECT_EQ (p.chordAccents[0], juce::Colour (0xff6aa8ff));
    EXPECT_EQ (p.chordAccents[3], juce::Colour (0xff5fd4c0));
    EXPECT_EQ (p.whiteKey, juce::Colour (0xffeeeeee));
    // In this skin sunken repeats the custom background and onBackground the custom text.
    EXPECT_EQ (p.sunken, juce::Colour (0xff202020));
    EXPECT_EQ (p.onBackground, juce::Colour (0xfff2f2f3));
    EXPECT_FALSE (p.raisedCards);
}

TEST (Skins, CustomSkinTextNeedsExactlySixTokens)
{
    const auto defaults = skin::parseCustomSkin ({});
    EXPECT_EQ (defaults[0], juce::Colour (0xff141518));
    EXPECT_EQ (defaults[5], juce::Colour (0xfff5c542));

    // Five or seven tokens reject the whole text, and all six colours fall back to the defaults.
    EXPECT_EQ (skin::parseCustomSkin ("111111,222222,333333,444444,555555"), defaults);
    EXPECT_EQ (skin::parseCustomSkin ("111111,222222,333333,444444,555555,666666,777777"), defaults);

    // Spaces are trimmed and "abc" is read as the number 000abc, not doubled to aabbcc. With eight
    // digits the ff prefix makes ten, of which the last eight count, so "00000000" has alpha 0.
    // "zz" still counts as the sixth token.
    const auto parsed = skin::parseCustomSkin (" 123456 ,abc,00000000,FFFFFF,7f000001,zz");
    EXPECT_EQ (parsed[0], juce::Colour (0xff123456));
    EXPECT_EQ (parsed[1], juce::Colour (0xff000abc)) << "short tokens are opaque";
    EXPECT_EQ (parsed[2].getAlpha(), 0u) << "eight digits push the prefix out, as the framework reads it";
    EXPECT_EQ (parsed[3], juce::Colour (0xffffffff));

    EXPECT_EQ (skin::formatCustomSkin (parsed).upToFirstOccurrenceOf (",", false, false), "123456");
}

TEST (Skins, PaletteEntriesByNumber)
{
    const auto p = skin::makePalette (0, {});
    EXPECT_EQ (p.colourAt (0), p.background);
    EXPECT_EQ (p.colourAt (7), p.accent);
    EXPECT_EQ (p.colourAt (12), p.sunken);
    EXPECT_EQ (p.colourAt (13), p.onBackground);
    // 13 is the last number in use; 14 gives a transparent colour instead of reading past the end.
    EXPECT_TRUE (p.colourAt (14).isTransparent());
}
