/*
 * Renders four chord views into a blank image and counts the pixels that are no longer
 * transparent. At card size the count must show real content; at the tiny and empty sizes the test
 * only requires that painting returns.
 */
#include "ChordSourceFixture.h"

#include <gtest/gtest.h>

namespace
{
    using namespace sourcetest;

    /** Paints a view at a size with the pointer at a point and returns how many pixels it covered. */
    template <typename View>
    int paintedPixels (int width, int height, juce::Point<int> hover, int key, int mode)
    {
        SourceFixture<View> f (width, height);
        setKey (f.processor, key, mode);
        f.view.hover (hover);
        // An image needs at least one pixel each way, while the view itself keeps the requested
        // size, even 0 by 0.
        juce::Image image (juce::Image::ARGB, juce::jmax (width, 1), juce::jmax (height, 1), true);
        {
            // The inner scope ends the Graphics before the pixels are read, so pending drawing has
            // reached the image.
            juce::Graphics g (image);
            f.view.paintEntireComponent (g, true);
        }
        int covered = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                covered += image.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;
        return covered;
    }

    TEST (ChordSourcePaint, EveryViewPaintsAtTheCardSizeAndSurvivesTinyOnes)
    {
        struct Size { int width, height; };
        for (const auto& size : { Size { 1120, 284 }, Size { 60, 20 }, Size { 0, 0 } })
            for (const auto mode : { 0, 6, 7 })
            {
                const auto big = size.width > 100;
                const juce::Point<int> hover (size.width / 2, size.height / 3);
                const auto circle = paintedPixels<CircleView> (size.width, size.height, hover, 9, mode);
                const auto cadences = paintedPixels<CadenceView> (size.width, size.height, hover, 9, mode);
                const auto outside = paintedPixels<OutsideView> (size.width, size.height, hover, 9, mode);
                const auto explore = paintedPixels<ExploreView> (size.width, size.height, hover, 9, mode);
                if (big)
                {
                    // The card has 1120 * 284 = 318080 pixels, so the threshold asks for a little
                    // over 6% of them.
                    EXPECT_GT (circle, 20000) << mode;
                    EXPECT_GT (cadences, 20000) << mode;
                    EXPECT_GT (outside, 20000) << mode;
                    EXPECT_GT (explore, 20000) << mode;
                }
            }
    }
}
