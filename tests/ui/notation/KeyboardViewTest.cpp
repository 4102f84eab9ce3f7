/*
 * Drives a real KeyboardView with made-up mouse events and checks what it reports through its
 * callbacks. The fixture records notes, range changes and gesture marks in separate lists, so a
 * test can also show that a drag on the bars plays no note. Presses on the keys become note
 * messages, drags on the bars below become range changes framed by a gesture, and update tells
 * whether a snapshot changed anything.
 */
#include "../shell/ShellTestSupport.h"

#include <ui/notation/notation.h>

#include <gtest/gtest.h>

namespace
{
    struct KeyboardViewFixture : ::testing::Test
    {
        KeyboardViewFixture()
        {
            view = std::make_unique<KeyboardView>();
            // The width has to match the 430 used in keyCentre and the expected rectangles, which
            // makes a white key 10 pixels wide.
            view->setSize (430, 104);
            view->onKeyboardEvent = [this] (int status, int note, int velocity)
            {
                events.push_back ({ status, note, velocity });
            };
            view->onRangeChange = [this] (int part, int lo, int hi) { changes.push_back ({ part, lo, hi }); };
            // The part is stored plus one so that a begin and its end differ in sign; part 0 would
            // otherwise look the same for both.
            view->onRangeGestureBegin = [this] (int part) { gestures.push_back (part + 1); };
            view->onRangeGestureEnd = [this] (int part) { gestures.push_back (-(part + 1)); };
        }

        juce::MouseEvent at (float x, float y) { return shelltest::mouseEventAt (*view, { x, y }); }

        // Used with y = 45, below the black keys' bottom edge of 34.8, so the white key itself is
        // hit.
        float keyCentre (int note) { return keyboard::keyRect (note, 430.0f).getCentreX(); }

        std::unique_ptr<KeyboardView> view;
        std::vector<std::array<int, 3>> events;
        std::vector<std::array<int, 3>> changes;
        std::vector<int> gestures;
    };
}

TEST_F (KeyboardViewFixture, PressPlaysTheKeyUnderTheMouse)
{
    // x = 10 is where C ends and D begins, and a key owns its left edge, so this is D. Higher up
    // the same x is the middle of C#.
    view->mouseDown (at (10.0f, 40.0f)); // below the black key: the white key D (26) beside C#
    view->mouseUp (at (10.0f, 40.0f));
    view->mouseDown (at (10.0f, 30.0f)); // on the black key 25
    view->mouseUp (at (10.0f, 30.0f));

    const std::vector<std::array<int, 3>> expected { { 0x90, 26, 100 }, { 0x80, 26, 0 }, { 0x90, 25, 100 },
                                                     { 0x80, 25, 0 } };
    EXPECT_EQ (events, expected);
}

TEST_F (KeyboardViewFixture, SlidingPlaysEachKeyAndLeavingReleases)
{
    view->mouseDown (at (keyCentre (60), 45.0f));
    view->mouseDrag (at (keyCentre (62), 45.0f));
    view->mouseDrag (at (keyCentre (62), 61.0f)); // off the keys, above the bars
    view->mouseDrag (at (keyCentre (64), 45.0f)); // back onto a key: silent until the next press
    view->mouseUp (at (keyCentre (64), 45.0f));

    // Two notes for three keys visited: after leaving the keys neither the return to 64 nor the
    // mouse-up sends anything.
    const std::vector<std::array<int, 3>> expected { { 0x90, 60, 100 }, { 0x80, 60, 0 }, { 0x90, 62, 100 },
                                                     { 0x80, 62, 0 } };
    EXPECT_EQ (events, expected);
}

TEST_F (KeyboardViewFixture, ClosingWhilePlayingReleasesTheNote)
{
    view->mouseDown (at (keyCentre (67), 45.0f));
    // Destroys the view with the button still down; the events list belongs to the fixture and
    // receives the note-off.
    view.reset();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[1], (std::array<int, 3> { 0x80, 67, 0 }));
}

TEST_F (KeyboardViewFixture, DraggingTheBarsWithGestures)
{
    const auto chordBar = view->rangeBar (1);
    // With no snapshot given yet, the chord bar shows 53..77.
    EXPECT_FLOAT_EQ (chordBar.getY(), 76.0f);
    EXPECT_FLOAT_EQ (chordBar.getX(), keyboard::keyRect (53, 430.0f).getX());
    EXPECT_FLOAT_EQ (chordBar.getRight(), keyboard::keyRect (77, 430.0f).getRight());

    // The high edge dragged far left stops at lo + 11.
    view->mouseDown (at (chordBar.getRight() - 2.0f, 82.0f));
    view->mouseDrag (at (5.0f, 82.0f));
    view->mouseUp (at (5.0f, 82.0f));
    ASSERT_FALSE (changes.empty());
    // x = 5 is key 24, far below the limit, so the high edge stops at 53 + 11 = 64.
    EXPECT_EQ (changes.back(), (std::array<int, 3> { 1, 53, 64 }));
    // One begin and one end for part 1, however many changes the drag reports.
    EXPECT_EQ (gestures, (std::vector<int> { 2, -2 }));
    EXPECT_TRUE (events.empty());

    // The whole bar keeps its span and stops at 96.
    changes.clear();
    // Read again because the view already shows the narrowed 53..64 without a new snapshot.
    const auto bar = view->rangeBar (1);
    view->mouseDown (at (bar.getCentreX(), 82.0f));
    view->mouseDrag (at (429.0f, 82.0f));
    view->mouseUp (at (429.0f, 82.0f));
    // The span of 11 is kept: 96 - 11 = 85.
    EXPECT_EQ (changes.back(), (std::array<int, 3> { 1, 85, 96 }));
}

TEST_F (KeyboardViewFixture, WholeBarDragStartsFromTheShownRange)
{
    // Stored values beyond what the bars can show: the bass range 24..108 is shown as 24..96.
    notation::NotationSnapshot snapshot;
    snapshot.rangeValues[0][0] = 24;
    snapshot.rangeValues[0][1] = 108;
    // The first update reports a change, and the same snapshot again reports none.
    EXPECT_TRUE (view->update (snapshot));
    EXPECT_FALSE (view->update (snapshot));

    const auto bar = view->rangeBar (0);
    const float x = bar.getCentreX();
    view->mouseDown (at (x, 69.0f));
    view->mouseDrag (at (x, 69.0f));       // no movement: the range stays as shown, nothing jumps
    // 40 pixels are four white keys, but 24..96 already fills the keyboard, so the shift is
    // limited to 0 both ways.
    view->mouseDrag (at (x + 40.0f, 69.0f)); // no room either way: it stays
    view->mouseDrag (at (x - 40.0f, 69.0f));
    view->mouseUp (at (x, 69.0f));

    // One change for each drag event, even when the range is the same; pressing and letting go add
    // none.
    ASSERT_EQ (changes.size(), 3u);

    for (const auto& change : changes)
        EXPECT_EQ (change, (std::array<int, 3> { 0, 24, 96 }));
}

TEST_F (KeyboardViewFixture, UpdateReportsSoundingChanges)
{
    notation::NotationSnapshot snapshot;
    // An empty snapshot equals the state a new view starts in.
    EXPECT_FALSE (view->update (snapshot));
    // % binds tighter than <<, so this sets bit 60 of the first 64-bit word, the bit for key 60.
    snapshot.sounding.chord[0] = 1ull << 60 % 64;
    EXPECT_TRUE (view->update (snapshot));
    EXPECT_FALSE (view->update (snapshot));
    // The root counts as a change by itself, with the sounding notes left as they were.
    snapshot.sounding.root = 0;
    EXPECT_TRUE (view->update (snapshot));
}
