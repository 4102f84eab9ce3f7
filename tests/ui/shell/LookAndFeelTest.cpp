/*
 * Checks CPLookAndFeel by painting single controls into images and probing pixels, and by asking
 * it for colours, fonts and bounds. Each test applies a skin first and builds the look-and-feel
 * afterwards, because the colour table is taken from the palette at construction. Expected colours
 * mostly come from skin::palette, so they follow the skin in force. Probe positions are tied to
 * the control sizes used here and have to move with them.
 */
#include "ShellTestSupport.h"

using namespace shelltest;

namespace
{
    // Each property is set to true on a button without text, and only the background is drawn,
    // neither hovered nor pressed. The colour argument is left empty, so what shows comes from the
    // look-and-feel's own rules.
    juce::Image paintButton (CPLookAndFeel& lookAndFeel, std::initializer_list<const char*> properties, bool on,
                             int width = 120, int height = 34)
    {
        juce::TextButton button ("");
        for (auto* property : properties)
            button.getProperties().set (property, true);
        button.setToggleState (on, juce::dontSendNotification);
        button.setSize (width, height);
        return paintedImage (width, height, [&] (juce::Graphics& g)
        {
            lookAndFeel.drawButtonBackground (g, button, {}, false, false);
        });
    }

    juce::Colour centre (const juce::Image& image)
    {
        // One pixel is enough where the fill is flat; at the default size it is (60, 17), well
        // clear of the underline near the bottom edge.
        return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        // The extent comes from the first image, so both must have the same size or the surplus of
        // the second goes unchecked.
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }
}

// Each pair of properties sets two rules against each other and shows which is tried first: tab
// before primary, waiting before solid, quiet before primary. Single properties then show the fill
// that the losing rule would have given.
TEST (LookAndFeelButtons, FirstMatchingRuleWins)
{
    const ScopedSkin graphite (0);
    CPLookAndFeel lookAndFeel (1);
    const auto& p = skin::palette;

    const auto tabPrimary = paintButton (lookAndFeel, { "tab", "primary" }, false);
    EXPECT_TRUE (centre (tabPrimary).isTransparent()) << "an off tab paints nothing, primary or not";
    EXPECT_EQ (centre (paintButton (lookAndFeel, { "primary" }, false)), p.accentBase);

    const auto tabOn = paintButton (lookAndFeel, { "tab", "primary" }, true);
    EXPECT_TRUE (centre (tabOn).isTransparent());
    // The bar lies at y = 32 of 34, which is why the centre above is still transparent.
    EXPECT_EQ (tabOn.getPixelAt (60, 32), p.accent) << "the underline bar";

    EXPECT_EQ (centre (paintButton (lookAndFeel, { "waiting", "solid" }, true)), p.accent2);
    EXPECT_EQ (centre (paintButton (lookAndFeel, { "solid" }, true)), p.accentBase);
    EXPECT_TRUE (samePixels (paintButton (lookAndFeel, { "solid" }, false), paintButton (lookAndFeel, {}, false)))
        << "a solid button that is off looks like a normal one";
    // The expected red is a literal here, not an entry of the palette.
    EXPECT_EQ (centre (paintButton (lookAndFeel, { "record" }, true)), juce::Colour (0xffe5484d));
    EXPECT_TRUE (centre (paintButton (lookAndFeel, { "quiet", "primary" }, false)).isTransparent());
    EXPECT_EQ (centre (paintButton (lookAndFeel, {}, false)), p.controlFill);
}

TEST (LookAndFeelButtons, BoxedTabsInTheirSkins)
{
    const ScopedSkin crimson (3);
    CPLookAndFeel lookAndFeel (1);
    // Without this tab style the next check would fail for the wrong reason: the underline style
    // leaves the centre of an active tab unpainted, while this one fills it with accentBase.
    ASSERT_EQ (skin::palette.tabStyle, 1);
    EXPECT_EQ (centre (paintButton (lookAndFeel, { "tab", "primary" }, true)), skin::palette.accentBase);
    EXPECT_TRUE (centre (paintButton (lookAndFeel, { "tab" }, false)).isTransparent());
}

TEST (LookAndFeelCombo, StepComboGetsSeparatorAndChevronsOnlyWhenTallEnough)
{
    const ScopedSkin graphite (0);
    CPLookAndFeel lookAndFeel (1);

    // The button area is passed as zeros, so the positions probed below depend on the width and
    // height alone. The size stays on the box after painting.
    auto paintCombo = [&] (juce::ComboBox& box, int height)
    {
        box.setSize (200, height);
        return paintedImage (200, height, [&] (juce::Graphics& g)
                             { lookAndFeel.drawComboBox (g, 200, height, false, 0, 0, 0, 0, box); });
    };

    StepCombo step;
    const auto tall = paintCombo (step, 30);
    // The separator is at x = 200 - 44 = 156; the pixel at 150 serves as plain background for
    // comparison.
    EXPECT_NE (tall.getPixelAt (156, 15), tall.getPixelAt (150, 15)) << "separator at w - 44";
    EXPECT_NE (tall.getPixelAt (189, 15), skin::palette.controlFill) << "the next chevron's tip";

    const auto low = paintCombo (step, 10);
    // At height 10 the whole stretch where separator and chevrons would be must have one colour
    // along the middle row.
    for (int x = 140; x < 194; ++x)
        EXPECT_EQ (low.getPixelAt (x, 5), low.getPixelAt (140, 5)) << x;

    juce::ComboBox plain;
    const auto plainImage = paintCombo (plain, 30);
    EXPECT_EQ (plainImage.getPixelAt (156, 15), plainImage.getPixelAt (150, 15)) << "no separator";
    EXPECT_NE (plainImage.getPixelAt (185, 17), skin::palette.controlFill) << "the v arrow";

    juce::Label label;
    // Painting the low version left the box 10 pixels high, so its size has to be set again before
    // the label is placed.
    step.setSize (200, 30);
    lookAndFeel.positionComboBoxText (step, label);
    // The text starts 8 from the left and keeps 1 free above and below. The step combo gives up 56
    // of its width, the plain one 38, because two chevrons and a separator need more room than one
    // arrow.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (8, 1, 200 - 56, 28));
    lookAndFeel.positionComboBoxText (plain, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (8, 1, 200 - 38, 28));
}

TEST (LookAndFeelColours, TableComesFromThePaletteAtConstruction)
{
    const ScopedSkin studio (2);
    CPLookAndFeel lookAndFeel (1);
    const auto& p = skin::palette;

    EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), p.background);
    // The cast picks the overload that takes alpha as 0 to 255 instead of a float from 0 to 1.
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId),
               p.accent.withAlpha ((juce::uint8) 0x38));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId), p.text) << "light skin";
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::textColourOnId), skin::scaled (p.accent, 0.8f));
    EXPECT_EQ (lookAndFeel.findColour (juce::ScrollBar::thumbColourId), p.textDim.withAlpha ((juce::uint8) 0x80));
    EXPECT_TRUE (lookAndFeel.findColour (juce::ComboBox::outlineColourId).isTransparent());

    skin::applySkin (0);
    // The expected value is written out because p refers to the live palette, which applySkin has
    // just changed; comparing with p.background would no longer give the colour from construction.
    EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xffe9ebef))
        << "fixed once built";
}

TEST (LookAndFeelFonts, ButtonFontsFollowTheCapitalsSkins)
{
    juce::TextButton button, tab;
    tab.getProperties().set ("tab", true);
    {
        // Sizes are compared after uiTextSize, the same scaling the fonts go through. In this skin
        // only the tab is bold.
        const ScopedSkin graphite (0);
        CPLookAndFeel lookAndFeel (1);
        EXPECT_NEAR (lookAndFeel.getTextButtonFont (button, 30).getHeight(), uiTextSize (14.0f), 1.0e-4f);
        EXPECT_FALSE (lookAndFeel.getTextButtonFont (button, 30).isBold());
        EXPECT_TRUE (lookAndFeel.getTextButtonFont (tab, 30).isBold());
    }
    {
        const ScopedSkin crimson (3);
        CPLookAndFeel lookAndFeel (1);
        // Here the plain button is bold too, and its text is slightly smaller than the tab's, 12.8
        // against 13.
        EXPECT_NEAR (lookAndFeel.getTextButtonFont (button, 30).getHeight(), uiTextSize (12.8f), 1.0e-4f);
        EXPECT_NEAR (lookAndFeel.getTextButtonFont (tab, 30).getHeight(), uiTextSize (13.0f), 1.0e-4f);
        EXPECT_TRUE (lookAndFeel.getTextButtonFont (button, 30).isBold());
    }
}

TEST (LookAndFeelSliders, EveryControlStyleDrawsTrackAndThumb)
{
    for (int skinIndex : { 0, 1, 8, 9, 10 })
    {
        SCOPED_TRACE (skinIndex);
        const ScopedSkin applied (skinIndex);
        CPLookAndFeel lookAndFeel (1);
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setSize (200, 30);
        const auto image = paintedImage (200, 30, [&] (juce::Graphics& g)
        {
            // The thumb position is 100 in a range from 0 to 200, so the thumb is centred at x =
            // 100 and the value part lies to its left.
            lookAndFeel.drawLinearSlider (g, 0, 0, 200, 30, 100.0f, 0.0f, 200.0f, juce::Slider::LinearHorizontal,
                                          slider);
        });
        EXPECT_FALSE (image.getPixelAt (100, 15).isTransparent()) << "thumb";
        // Passes as soon as one of the four pixels is painted, which leaves room for control
        // styles whose track has gaps or sits a little higher.
        EXPECT_FALSE (image.getPixelAt (30, 16).isTransparent() && image.getPixelAt (31, 16).isTransparent()
                      && image.getPixelAt (28, 16).isTransparent() && image.getPixelAt (30, 14).isTransparent())
            << "value part";
    }
}

TEST (LookAndFeelFonts, TooltipsAndMessagesUseTheLanguagesFace)
{
    const ScopedSkin graphite (0);
    CPLookAndFeel japanese (6);
    EXPECT_EQ (japanese.getAlertWindowMessageFont().getTypefaceName(), "IPAPGothic");
    EXPECT_EQ (japanese.getAlertWindowTitleFont().getTypefaceName(), "IPAPGothic");

    // The text is not ASCII, so it has to go through fromUTF8; the plain constructor of
    // juce::String expects ASCII.
    const auto tip = juce::String::fromUTF8 ("長調のキー");
    const auto bounds = japanese.getTooltipBounds (tip, { 100, 100 }, { 0, 0, 800, 600 });
    // The width shows that the text was measured, and the height limit that it stayed short
    // instead of wrapping over many lines.
    EXPECT_GT (bounds.getWidth(), 40);
    EXPECT_LT (bounds.getHeight(), 40);
    // The pointer is at x = 100 in an area 800 wide, so the tip opens 24 to its right.
    EXPECT_EQ (bounds.getX(), 124) << "right of the pointer in the left half";

    const auto image = paintedImage (bounds.getWidth(), bounds.getHeight(), [&] (juce::Graphics& g)
                                     { japanese.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight()); });
    // Sampled two pixels below the top edge, above the text, so that the background is what gets
    // compared.
    EXPECT_EQ (image.getPixelAt (bounds.getWidth() / 2, 2), skin::palette.controlHover);
}
