/*
 * Checks where the manual lays out its card, rows and text, which texts it loads and how it
 * answers clicks, and then the logo painter. Geometry derives the whole layout from the width, the
 * height and the number of titles, and the click tests aim by its numbers. An overlay takes its
 * texts for the language in force when it is constructed, so the language override comes first.
 */
#include <ui/shell/ShellTestSupport.h>

#include <localisation/localisation.h>

using namespace shelltest;

TEST (HelpOverlay, TitleRowsShareTheCardHeight)
{
    // Rows divide the text height, 184 less than the overlay's, in whole pixels and stop at 30:
    // 676 / 18 = 37 becomes 30, 482 / 18 gives 26, 17 / 18 gives 0 and 18 / 18 gives 1.
    EXPECT_EQ (HelpOverlay::Geometry (1680, 860, 18).rowHeight, 30);
    EXPECT_EQ (HelpOverlay::Geometry (1680, 666, 18).rowHeight, 26);
    EXPECT_EQ (HelpOverlay::Geometry (1680, 201, 18).rowHeight, 0);
    EXPECT_EQ (HelpOverlay::Geometry (1680, 202, 18).rowHeight, 1);

    const HelpOverlay::Geometry g (1680, 860, 18);
    EXPECT_EQ (g.card, juce::Rectangle<int> (90, 50, 1500, 760));
    EXPECT_EQ (g.closeButton, juce::Rectangle<int> (1500 - 110 + 62, 70, 110, 34));
    // The content starts 28 by 20 inside the card, at 118, 70; the text lies 290 to the right of
    // that and 44 below.
    EXPECT_EQ (g.textView, juce::Rectangle<int> (118 + 290, 114, 1444 - 290, 720 - 44));
    EXPECT_EQ (g.rowAt ({ 200, 114 + 30 * 17 + 5 }), 17);
    // One row past the last is no row, and neither is x 388, in the gap before the text at 408.
    EXPECT_EQ (g.rowAt ({ 200, 114 + 30 * 18 + 5 }), -1);
    EXPECT_EQ (g.rowAt ({ 388, 120 }), -1);
}

TEST (HelpOverlay, RussianTableForRussianEnglishKeysOtherwise)
{
    {
        const ScopedLanguageOverride russian (0);
        HelpOverlay help;
        ASSERT_EQ (help.titles.size(), 18);
        EXPECT_EQ (help.titles[0], juce::String::fromUTF8 ("Коротко"));
    }
    {
        const ScopedLanguageOverride english (1);
        HelpOverlay help;
        EXPECT_EQ (help.titles[0], "In short");
        EXPECT_EQ (help.titles[17], "Recording");
    }
    {
        const ScopedLanguageOverride japanese (6);
        HelpOverlay help;
        EXPECT_EQ (help.titles[0], juce::String::fromUTF8 ("概要"));
    }

    // No page shows the shortcut sign; the pages that had it say Ctrl+.
    for (const int language : { 0, 1, 3, 7 })
    {
        const ScopedLanguageOverride scope (language);
        HelpOverlay help;
        // Catches a shortcut that was dropped rather than rewritten.
        bool anyCtrl = false;
        for (const auto& body : help.bodies)
        {
            EXPECT_FALSE (body.contains (juce::String::fromUTF8 ("⌘"))) << language;
            anyCtrl = anyCtrl || body.contains ("Ctrl+");
        }
        EXPECT_TRUE (anyCtrl) << language;
    }
}

TEST (HelpOverlay, ClicksShowPagesOrClose)
{
    const ScopedLanguageOverride english (1);
    HelpOverlay help;
    help.setBounds (0, 0, 1680, 860);
    help.setVisible (true);

    // 114 + 150 + 3 = 267 falls in row 5.
    help.mouseDown (mouseEventAt (help, { 200.0f, 114.0f + 30.0f * 5 + 3 }));
    EXPECT_EQ (help.page, 5);
    EXPECT_TRUE (help.textView.getText().startsWith ("Progression\n"));
    EXPECT_TRUE (help.textView.getText().contains ("\n\n"));

    help.mouseDown (mouseEventAt (help, { 800.0f, 400.0f }));   // inside the card, on no row
    EXPECT_TRUE (help.isVisible());
    EXPECT_EQ (help.page, 5);

    // Too high a page number is clamped to the last page.
    help.showPage (99);
    EXPECT_EQ (help.page, 17);

    help.mouseDown (mouseEventAt (help, { 40.0f, 40.0f }));
    EXPECT_FALSE (help.isVisible());

    // Too low for any row: still closes from outside the card.
    help.setBounds (0, 0, 1680, 190);
    help.setVisible (true);
    help.mouseDown (mouseEventAt (help, { 200.0f, 120.0f }));
    EXPECT_TRUE (help.isVisible());
    help.mouseDown (mouseEventAt (help, { 20.0f, 20.0f }));
    EXPECT_FALSE (help.isVisible());
}

TEST (Logo, ScalesWithItsArea)
{
    for (const float size : { 46.0f, 72.0f })
    {
        const float a = size / 46.0f;
        const auto image = paintedImage ((int) size + 4, (int) size + 4, [size] (juce::Graphics& g)
        {
            drawLogo (g, { 2.0f, 2.0f, size, size });
        });
        // Takes coordinates of the 46-unit drawing and adds the 2-pixel margin: y 8 lands on pixel
        // row 10 at size 46 and on row 14 at size 72.
        const auto at = [&] (float x, float y) { return image.getPixelAt ((int) (2.0f + x * a), (int) (2.0f + y * a)); };

        EXPECT_EQ (at (3.0f, 23.0f), juce::Colour (0xfff5c542)) << size;             // the gold square
        EXPECT_EQ (at (23.0f, 8.0f), juce::Colour (0xffe0463c)) << size;             // the top of the ring
        EXPECT_EQ (at (23.0f, 23.0f), juce::Colour (0xffe0463c)) << size;            // the slash through the middle
        EXPECT_EQ (at (23.5f, 14.0f), juce::Colour (0xff141518)) << size;            // the stem
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << size;                   // nothing outside the area
    }
}
