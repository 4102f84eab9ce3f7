/*
 * Checks the arithmetic behind the on-screen keyboard: where keys and range bars lie, which of
 * them a point hits, and how a drag changes a range. Nearly all cases use a width of 430 pixels,
 * which makes a white key 10 wide and the positions easy to work out. The last test covers
 * KeyboardAudition, which turns pressing and sliding into note-on and note-off messages.
 */
#include "ui/notation/KeyboardAudition.h"
#include "ui/notation/KeyboardGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace keyboard;

TEST (KeyboardGeometry, KeysOfA430PixelView)
{
    // Keys 24 to 96 are six octaves and a top C, 6 * 7 + 1 = 43 white keys, so each is 430 / 43 =
    // 10 wide.
    EXPECT_FLOAT_EQ (whiteKeyWidth (430.0f), 10.0f);

    const auto c0 = keyRect (24, 430.0f);
    EXPECT_FLOAT_EQ (c0.getX(), 0.0f);
    EXPECT_FLOAT_EQ (c0.getRight(), 10.0f);

    const auto cSharp = keyRect (25, 430.0f);
    // C# is 6 wide and centred on the boundary between C and D at x = 10.
    EXPECT_FLOAT_EQ (cSharp.getX(), 7.0f);
    EXPECT_FLOAT_EQ (cSharp.getRight(), 13.0f);
    EXPECT_FLOAT_EQ (cSharp.getBottom(), 34.8f);

    EXPECT_FLOAT_EQ (keyRect (96, 430.0f).getRight(), 430.0f);
}

TEST (KeyboardGeometry, HitTestFindsBlackKeysFirstAndWhiteBelowThem)
{
    // The cases sit on either side of the edges: left and top belong to a key, right does not, and
    // -1 means no key. Black keys end at y = 34.8, so x = 8 gives C# at y = 30 but C at y = 40.
    struct Case { float x, y; int key; };
    const Case cases[] = {
        { 8.0f, 40.0f, 24 },   // below the black key's bottom: the white key under it
        { 8.0f, 30.0f, 25 },
        { 5.0f, 30.0f, 24 },
        { 13.0f, 30.0f, 26 },  // a black key's right edge is outside it
        { 429.0f, 57.0f, 96 },
        { 100.0f, -1.0f, -1 },
        { 100.0f, 59.0f, -1 },
        { 430.0f, 10.0f, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (keyAt (430.0f, { c.x, c.y }), c.key) << c.x << ", " << c.y;
}

TEST (KeyboardGeometry, RangeBarsRunFromLowKeyToHighKey)
{
    // Key 53 is the white key at index 17 and key 77 the one at 31, so the bar runs from x = 170
    // to 320.
    const auto chords = rangeBar (1, displayedRange (53, 77), 430.0f);
    EXPECT_FLOAT_EQ (chords.getX(), keyRect (53, 430.0f).getX());
    EXPECT_FLOAT_EQ (chords.getRight(), keyRect (77, 430.0f).getRight());
    EXPECT_FLOAT_EQ (chords.getY(), 76.0f);
    EXPECT_FLOAT_EQ (chords.getHeight(), 13.0f);

    // A shown range spans at least 11 semitones and stays within 24..96. Where both cannot hold,
    // the keyboard's end wins: 90 + 11 = 101 is cut to 96.
    EXPECT_EQ (displayedRange (40, 45).hi, 51);   // below lo + 11
    EXPECT_EQ (displayedRange (40, 120).hi, 96);
    EXPECT_EQ (displayedRange (10, 30).lo, 24);
    EXPECT_EQ (displayedRange (90, 91).hi, 96);   // lo + 11 is past the keyboard
}

TEST (KeyboardGeometry, HandlesAreFoundEdgesFirst)
{
    const float w = 430.0f;
    const juce::Rectangle<float> bars[3] = { rangeBar (0, displayedRange (28, 55), w),
                                              rangeBar (1, displayedRange (53, 77), w),
                                              rangeBar (2, displayedRange (60, 84), w) };
    const float y = bars[1].getCentreY();

    // Three pixels inside the bar still grabs the edge, though the point lies on the whole bar
    // too.
    EXPECT_EQ (hitRangeHandle (bars, { bars[1].getX() + 3.0f, y }).handle, lowEdge);
    EXPECT_EQ (hitRangeHandle (bars, { bars[1].getRight() - 3.0f, y }).handle, highEdge);

    const auto middle = hitRangeHandle (bars, { bars[1].getCentreX(), y });
    EXPECT_EQ (middle.part, 1);
    EXPECT_EQ (middle.handle, wholeBar);

    // The shared edge between bars 0 and 1 belongs to bar 0.
    EXPECT_EQ (hitRangeHandle (bars, { bars[0].getCentreX(), bars[0].getBottom() }).part, 0);
    // A part of -1 means no bar was hit, here left of the bars and then up on the keys.
    EXPECT_EQ (hitRangeHandle (bars, { 2.0f, y }).part, -1);
    EXPECT_EQ (hitRangeHandle (bars, { 100.0f, 20.0f }).part, -1);
}

TEST (KeyboardGeometry, NearestKeyPrefersTheLowerNoteOnATie)
{
    // Only x counts, measured to key centres: C's is at 5 and C#'s at 10, so they tie at 7.5.
    // Positions beyond the ends give the first or last key.
    EXPECT_EQ (nearestKey (430.0f, 0.0f), 24);
    EXPECT_EQ (nearestKey (430.0f, 10.0f), 25);  // the boundary is C#'s centre
    EXPECT_EQ (nearestKey (430.0f, 7.5f), 24);   // halfway between C's centre and C#'s: the lower
    EXPECT_EQ (nearestKey (430.0f, 1000.0f), 96);
}

TEST (KeyboardGeometry, DraggedRangesKeepTheirSpanAndStayOnTheKeyboard)
{
    const NoteRange chords { 53, 77 };
    // f is the key under the mouse and grab the key where the drag began. A whole bar shifts by f
    // - grab, limited to the room left: from 60 to 96 asks for +36, but 77 can rise only 19,
    // giving 72..96. For 30..110 the limits are 24 - 30 = -6 and 96 - 110 = -14, which cross, so
    // it stays.
    struct Case { const char* name; int handle, f; NoteRange start; int grab; int lo, hi; };
    const Case cases[] = {
        { "high edge stops at lo + 11", highEdge, 40, chords, 0, 53, 64 },
        { "high edge stops at 96", highEdge, 99, chords, 0, 53, 96 },
        { "low edge stops at hi - 11", lowEdge, 80, chords, 0, 66, 77 },
        { "low edge stops at 24", lowEdge, 10, chords, 0, 24, 77 },
        { "whole bar moves", wholeBar, 70, chords, 65, 58, 82 },
        { "whole bar stops at 96", wholeBar, 96, chords, 60, 72, 96 },
        { "whole bar stops at 24", wholeBar, 24, chords, 60, 24, 48 },
        { "a full-width range cannot move", wholeBar, 70, displayedRange (24, 120), 50, 24, 96 },
        { "bounds that cross leave it still", wholeBar, 70, NoteRange { 30, 110 }, 50, 30, 110 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto range = draggedRange (c.handle, c.f, c.start, c.grab);
        EXPECT_EQ (range.lo, c.lo);
        EXPECT_EQ (range.hi, c.hi);
    }
}

TEST (KeyboardGeometry, WholeBarDragStartsFromTheShownRange)
{
    // "melHi" stored above the keyboard: the bar shows 60..96, and the first drag event must not jump it.
    const auto start = displayedRange (60, 100);
    // Grabbed and dragged at the same key, so the shift is 0. From the stored 60..100 the room
    // upwards would be 96 - 100 = -4, pulling the bar down.
    const auto range = draggedRange (wholeBar, 70, start, 70);
    EXPECT_EQ (range.lo, 60);
    EXPECT_EQ (range.hi, 96);
}

TEST (KeyboardAudition, SlidingPlaysEachKeyAndLeavingReleases)
{
    // Declared outside the inner block because the audition's destructor still sends a note-off
    // into it.
    std::vector<std::string> sent;
    {
        KeyboardAudition audition ([&] (int status, int note, int velocity)
        {
            sent.push_back ((status == 0x90 ? "on " : "off ") + std::to_string (note) + "/" + std::to_string (velocity));
        });

        audition.press (60);
        // The same key again sends nothing, so a held note is not struck twice.
        audition.slide (60);
        audition.slide (62);
        audition.slide (-1);
        audition.slide (64); // back on the keys with the button down: silent until the next press
        // Nothing is sounding by now, so no second note-off follows.
        audition.release();

        audition.press (-1); // a press beside the keys plays nothing
        audition.press (48); // the view closing with a key down releases it
    }

    const std::vector<std::string> expected { "on 60/100", "off 60/0", "on 62/100", "off 62/0", "on 48/100", "off 48/0" };
    EXPECT_EQ (sent, expected);
}
