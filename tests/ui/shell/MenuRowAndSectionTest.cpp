/*
 * Drives a menu row and a section button with made-up mouse events and paints the button's caption
 * into an image, then reads back counters, state and pixels. The row gets its text, tick and click
 * action as callbacks over the test's own variables, so a click that flips a variable shows in
 * what the row reports next. The caption is judged by counting painted pixels in chosen areas.
 */
#include "ShellTestSupport.h"

using namespace shelltest;

TEST (MenuRow, ArrowRowIsTwentyPixelsWider)
{
    CPLookAndFeel lookAndFeel (1);
    MenuCheckRow plain ("MIDI out", {}, {});
    MenuCheckRow withArrow ([] { return juce::String ("MIDI out"); }, {}, {}, true);
    plain.setLookAndFeel (&lookAndFeel);
    withArrow.setLookAndFeel (&lookAndFeel);

    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    plain.getIdealSize (w1, h1);
    withArrow.getIdealSize (w2, h2);
    EXPECT_GT (w1, 40);
    EXPECT_EQ (w2, w1 + 20);
    EXPECT_EQ (h2, h1);
    plain.setLookAndFeel (nullptr);
    withArrow.setLookAndFeel (nullptr);
}

TEST (MenuRow, ClickInsideTogglesAndTextFollowsAtNextPaint)
{
    auto ticked = false;
    auto clicks = 0;
    MenuCheckRow row ([&ticked] { return ticked ? juce::String ("on, a longer text") : juce::String ("off"); },
                      [&ticked] { return ticked; }, [&] { ticked = ! ticked; ++clicks; }, false);
    row.setSize (200, 24);

    // The row covers x 0 to 199 and y 0 to 23, so 250 lies past its right edge and -1 above its
    // top.
    row.mouseUp (mouseEventAt (row, { 250.0f, 10.0f }));
    row.mouseUp (mouseEventAt (row, { 10.0f, -1.0f }));
    EXPECT_EQ (clicks, 0) << "released outside: nothing";

    row.mouseUp (mouseEventAt (row, { 10.0f, 10.0f }));
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (row.isTicked());
    EXPECT_EQ (row.text(), "on, a longer text");

    // With an empty click callback a release inside must pass quietly; getting through the call is
    // the whole check.
    MenuCheckRow inert ("x", {}, {});
    inert.setSize (100, 20);
    inert.mouseUp (mouseEventAt (inert, { 5.0f, 5.0f }));
}

TEST (Section, RightClickCallsTheMenuAndNeitherPressesNorToggles)
{
    SectionButton button ("A");
    button.setClickingTogglesState (true);
    button.setSize (56, 40);
    auto rightClicks = 0, clicks = 0;
    button.onRightClick = [&rightClicks] { ++rightClicks; };
    button.onClick = [&clicks] { ++clicks; };

    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    button.mouseDown (mouseEventAt (button, { 10.0f, 10.0f }, right));
    // Looked at before the release, since a button that had wrongly gone down could be up again
    // afterwards.
    EXPECT_FALSE (button.isDown());
    button.mouseUp (mouseEventAt (button, { 10.0f, 10.0f }, right));
    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.getToggleState());
}

TEST (Section, KeyCaptionPaintsLetterAndKeyOverTheFace)
{
    const ScopedSkin graphite (0);
    SectionButton button;
    button.setSize (56, 40);

    const auto paintOver = [&button]
    {
        return paintedImage (56, 40, [&button] (juce::Graphics& g) { button.paintOverChildren (g); });
    };
    const auto inkIn = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int ink = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ink += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return ink;
    };

    EXPECT_EQ (inkIn (paintOver(), { 0, 0, 56, 40 }), 0) << "empty key: only the button's own text";

    button.letter = "A";
    button.keyText = "Am";
    const auto image = paintOver();
    // 56 * 11 / 20 is 30 in whole numbers, so the area is 28 wide and covers x 2 to 29.
    EXPECT_GT (inkIn (image, { 2, 0, 56 * 11 / 20 - 2, 28 }), 0) << "the letter on the left part";
    EXPECT_GT (inkIn (image, { 34, 29, 22, 11 }), 0) << "the key small at the bottom right";
    EXPECT_EQ (inkIn (image, { 0, 29, 20, 11 }), 0);
}
