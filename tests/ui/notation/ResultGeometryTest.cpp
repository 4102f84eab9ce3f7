/*
 * Checks the layout arithmetic of the result view: the range of piano keys chosen for a set of
 * pitches, the place of each key, and the vertical axis on which notes fall towards the now line.
 */
#include "ui/notation/ResultLayout.h"

#include <gtest/gtest.h>

TEST (ResultGeometry, PianoRangeCoversTheNotesInWholeOctaves)
{
    struct Case { const char* name; std::vector<int> pitches; int low, high; };
    // Both ends are Cs at least 36 semitones apart. For 60 to 64 the octave 60..72 is widened down
    // to 36; for 10 and 30 the low end is held at 24, so the range reaches up to 60 instead.
    const Case cases[] = {
        { "a narrow chord widens downwards to three octaves", { 60, 62, 64 }, 36, 72 },
        { "no notes", {}, 48, 84 },
        { "notes up to 110 end the range at 108", { 60, 110 }, 60, 108 },
        { "a very high cluster widens downwards", { 100, 104 }, 72, 108 },
        { "very low notes never go below 24", { 10, 30 }, 24, 60 },
        { "a wide spread keeps its octaves", { 30, 95 }, 24, 96 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto range = result::pianoKeyRange (c.pitches);
        EXPECT_EQ (range.lowKey, c.low);
        EXPECT_EQ (range.highKey, c.high);
        EXPECT_GE (range.highKey - range.lowKey, 36);
    }
}

TEST (ResultGeometry, KeysFillTheWidthAndBlackKeysSitOnTheBoundary)
{
    // Both end keys count: three octaves of 7 white keys plus the top C make 22.
    const result::PianoKeys keys ({ 48, 84 }, 660.0f); // 22 white keys of 30 pixels
    EXPECT_EQ (keys.whiteCount, 22);
    EXPECT_FLOAT_EQ (keys.keyW, 30.0f);

    EXPECT_FLOAT_EQ (keys.keyX (48), 0.0f);
    EXPECT_FLOAT_EQ (keys.keyX (50), 30.0f);
    EXPECT_FLOAT_EQ (keys.keyX (84), 630.0f);
    EXPECT_FLOAT_EQ (keys.keyX (84) + keys.keyWidth (84), 660.0f);

    // C# is centred on the edge between C and D.
    EXPECT_FLOAT_EQ (keys.keyWidth (49), 0.62f * 30.0f);
    // The key is 18.6 wide, so it starts at 30 - 9.3 = 20.7.
    EXPECT_FLOAT_EQ (keys.keyX (49) + keys.keyWidth (49) / 2.0f, 30.0f);
}

TEST (ResultGeometry, LaterMusicFallsFromAboveOntoTheNowLine)
{
    const result::FallingNotesAxis stopped (400.0f, -1.0);
    EXPECT_FLOAT_EQ (stopped.nowY, 339.0f);
    EXPECT_FLOAT_EQ (stopped.keyTop, 342.0f);
    EXPECT_FLOAT_EQ (stopped.pixelsPerBar, 161.0f);
    EXPECT_FLOAT_EQ (stopped.y (0.0), 339.0f); // stopped: the first slot starts on the now line
    EXPECT_FLOAT_EQ (stopped.y (1.0), 339.0f - 161.0f);

    const result::FallingNotesAxis playing (100.0f, 2.5);
    EXPECT_FLOAT_EQ (playing.pixelsPerBar, 40.0f); // a short view keeps 40 pixels to the bar
    EXPECT_FLOAT_EQ (playing.y (2.5), playing.nowY);
    // Half a bar already played, at 40 pixels to the bar, lies 20 pixels below the now line.
    EXPECT_FLOAT_EQ (playing.y (2.0), playing.nowY + 20.0f);
}
