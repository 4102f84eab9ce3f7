/*
 * Pins the arithmetic that turns a panel height, a display and a requested scale into an editor
 * size and a panel position. The base is 1680 wide, and scales run from 0.5 to 1.3. A display
 * gives the largest fitting scale, a request is capped by it, and the result is rounded to whole
 * pixels; the transform then fits the panel into the window.
 */
#include <ui/shell/EditorScale.h>

#include <gtest/gtest.h>

using namespace editorscale;

TEST (EditorScale, LimitsPerDeliverableAndPanel)
{
    // The standalone window adds 32 to the panel: 860 + 32 = 892, so the heights are 446 and 1159,
    // cut down from 1159.6.
    const auto standalone = sizeLimits (true, 860);
    EXPECT_EQ (standalone.minWidth, 840);
    EXPECT_EQ (standalone.maxWidth, 2184);
    EXPECT_EQ (standalone.minHeight, 446);
    EXPECT_EQ (standalone.maxHeight, 1159);
    EXPECT_DOUBLE_EQ (standalone.aspect, 1680.0 / 892.0);

    const auto plugin = sizeLimits (false, 1100);
    EXPECT_EQ (plugin.minHeight, 550);
    EXPECT_EQ (plugin.maxHeight, 1430);
    EXPECT_DOUBLE_EQ (plugin.aspect, 1680.0 / 1100.0);

    const auto none = sizeLimits (false, 0);
    EXPECT_EQ (none.minHeight, 430);
    EXPECT_EQ (none.maxHeight, 1118);
    // A height of 0 means 860, here without the extra 32. A standalone panel of 678 is raised to
    // 860 first, giving 892, while a plug-in keeps 678.
    EXPECT_EQ (baseHeight (true, 0), 860);
    EXPECT_EQ (baseHeight (true, 678), 892);
    EXPECT_EQ (baseHeight (false, 678), 678);
}

TEST (EditorScale, DisplayScaleFitsTheUsableArea)
{
    using R = juce::Rectangle<int>;
    EXPECT_FLOAT_EQ (displayScale (std::nullopt, false, 860), 1.0f);             // no display at all
    // The smaller ratio wins: 678 / 892 = 0.760 by height against 1326 / 1680 = 0.789 by width.
    // The plug-in case below leaves 110 free in height instead of 90.
    EXPECT_FLOAT_EQ (displayScale (R (0, 0, 1366, 768), true, 892), (768.0f - 90.0f) / 892.0f);
    EXPECT_FLOAT_EQ (displayScale (R (0, 0, 1366, 2000), true, 892), (1366.0f - 40.0f) / 1680.0f);
    EXPECT_FLOAT_EQ (displayScale (R (0, 0, 1920, 1040), false, 860), (1040.0f - 110.0f) / 860.0f);
    EXPECT_FLOAT_EQ (displayScale (R (0, 0, 5000, 5000), false, 860), 1.3f);
    EXPECT_FLOAT_EQ (displayScale (R (0, 0, 400, 300), false, 860), 0.5f);
}

TEST (EditorScale, RequestedScaleIsCappedByTheDisplay)
{
    // Zero or less means no request, so the display's scale is taken.
    EXPECT_FLOAT_EQ (cappedScale (0.0f, 0.76f), 0.76f);
    EXPECT_FLOAT_EQ (cappedScale (-1.0f, 0.76f), 0.76f);
    EXPECT_FLOAT_EQ (cappedScale (1.3f, 0.76f), 0.76f);
    EXPECT_FLOAT_EQ (cappedScale (0.6f, 0.76f), 0.6f);
    EXPECT_FLOAT_EQ (cappedScale (0.6f, 0.3f), 0.5f);   // the display never forces it below 0.5
    EXPECT_FLOAT_EQ (cappedScale (2.0f, 1.3f), 1.3f);
}

TEST (EditorScale, SizeRoundsHalvesToEven)
{
    EXPECT_EQ (sizeAtScale (0.8f, 860), juce::Point<int> (1344, 688));
    EXPECT_EQ (sizeAtScale (0.8f, 1100), juce::Point<int> (1344, 880));
    EXPECT_EQ (sizeAtScale (1.0f, 892), juce::Point<int> (1680, 892));
    // Ordinary rounding would give 339 here; the next line alone would not show the difference.
    EXPECT_EQ (sizeAtScale (0.5f, 677), juce::Point<int> (840, 338));   // 338.5 → 338
    EXPECT_EQ (sizeAtScale (0.5f, 679), juce::Point<int> (840, 340));   // 339.5 → 340
}

TEST (EditorScale, MostOverlappingDisplayPrefersTheLaterOnTies)
{
    juce::Array<juce::Rectangle<int>> displays;
    displays.add ({ 0, 0, 1000, 800 });
    displays.add ({ 1000, 0, 1000, 800 });
    // Spans x 900 to 1300: 100 wide on the first display and 300 on the second. The third case has
    // 100 on each, so the later one wins.
    EXPECT_EQ (mostOverlapping (displays, { 900, 0, 400, 300 }), 1);
    EXPECT_EQ (mostOverlapping (displays, { 700, 0, 400, 300 }), 0);
    EXPECT_EQ (mostOverlapping (displays, { 900, 0, 200, 300 }), 1);
    EXPECT_EQ (mostOverlapping ({}, { 0, 0, 10, 10 }), -1);
}

TEST (EditorScale, PanelIsCentredOrTopAligned)
{
    // Plug-in editor twice as wide as high: the panel is centred both ways.
    auto t = panelTransform (1680, 430, 860, false);
    EXPECT_FLOAT_EQ (t.mat00, 0.5f);
    EXPECT_FLOAT_EQ (t.getTranslationX(), 420.0f);
    EXPECT_FLOAT_EQ (t.getTranslationY(), 0.0f);

    // Width sets the scale, 1344 / 1680 = 0.8 against 800 / 860 = 0.93. The panel is then 688
    // high, which leaves 56 above it.
    t = panelTransform (1344, 800, 860, false);
    EXPECT_FLOAT_EQ (t.mat00, 0.8f);
    EXPECT_FLOAT_EQ (t.getTranslationY(), (800.0f - 688.0f) / 2.0f);

    // A normal standalone window divides by at least 860 and keeps the panel at the top.
    t = panelTransform (1680, 892, 678, true);
    EXPECT_FLOAT_EQ (t.mat00, 1.0f);
    // Centring the 678 high panel would put it at (892 - 678) / 2 = 107.
    EXPECT_FLOAT_EQ (t.getTranslationY(), 0.0f);
}
