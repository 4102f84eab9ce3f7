/*
 * Drives the drawing grid's gestures on a grid of known pixel size and checks the stored hit
 * lengths, the soft marks and the number of reported changes. A gesture is a press, an optional
 * drag that also gets the press point, and a release. Most tests call these steps directly through
 * the fixture's helpers, while the last one goes through the mouse handlers. A hit is stored as
 * its length in steps at its first step, so the checks read that one cell.
 */
#include "EditorsFixture.h"

using namespace editorstest;

namespace
{
    /** A 1-bar grid 140 + 16 × 20 wide and 9 × 30 high: step s at x = 150 + 20 s, row r at y = 15 + 30 r. */
    struct Grid : public ::testing::Test
    {
        void SetUp() override
        {
            grid.setSize (140 + 16 * 20, 270);
            grid.onChange = [this] { ++changes; };
        }

        // The centre of a cell, half a step and half a row in from its corner: step 3, row 2 gives
        // (210, 75).
        static juce::Point<float> cell (int step, int row) { return { 150.0f + 20.0f * (float) step, 15.0f + 30.0f * (float) row }; }

        void click (int step, int row, bool right = false)
        {
            grid.press (cell (step, row), right);
            grid.release();
        }

        // Only the end point takes dy; the grid also gets the unshifted press point, so it can
        // tell a sideways drag from a vertical one.
        void drag (int fromStep, int toStep, int row, float dy = 0.0f)
        {
            const auto from = cell (fromStep, row);
            grid.press (from, false);
            grid.dragTo (cell (toStep, row) + juce::Point<float> (0.0f, dy), from);
            grid.release();
        }

        // Takes the row first, the reverse of click and drag.
        int at (int row, int step) const { return grid.grid.rows[(size_t) row][(size_t) step]; }

        StyleGrid grid;
        int changes = 0;
    };
}

TEST_F (Grid, GeometryFollowsTheLabelColumnAndNineRows)
{
    // 139 is still in the label column and counts as step 0, 160 is the left edge of step 1 (140 +
    // 20), and positions past the end stay on the last step or row.
    EXPECT_EQ (grid.stepAt (139.0f), 0);
    EXPECT_EQ (grid.stepAt (160.0f), 1);
    EXPECT_EQ (grid.stepAt (10000.0f), 15);
    EXPECT_EQ (grid.rowAt (0.0f), 0);
    EXPECT_EQ (grid.rowAt (269.0f), 8);
    EXPECT_EQ (grid.rowAt (500.0f), 8);
}

TEST_F (Grid, PressesThatChangeNothing)
{
    // The label column, and a right click on an empty cell.
    grid.press ({ 139.0f, 15.0f }, false);
    grid.release();
    click (3, 2, true);
    EXPECT_EQ (changes, 0);
    for (const auto& row : grid.grid.rows)
        EXPECT_TRUE (std::all_of (row.begin(), row.end(), [] (int v) { return v == 0; }));
}

TEST_F (Grid, ClickAddsAOneStepHitAndClickOnAHitRemovesIt)
{
    click (5, 3);
    EXPECT_EQ (at (3, 5), 1);
    EXPECT_EQ (changes, 1);

    click (5, 3);
    EXPECT_EQ (at (3, 5), 0);
    EXPECT_EQ (changes, 2);
}

TEST_F (Grid, RightClickAnywhereInAHitTogglesItsSoftMark)
{
    // Both ends count: 5 - 2 + 1 = 4 steps, stored at step 2.
    drag (2, 5, 0);
    ASSERT_EQ (at (0, 2), 4);

    click (4, 0, true);                 // inside, not on the first step
    // The mark belongs to the first step, 2, although the click landed on step 4.
    EXPECT_TRUE (grid.grid.soft[0][2]);
    click (5, 0, true);
    EXPECT_FALSE (grid.grid.soft[0][2]);
    EXPECT_EQ (at (0, 2), 4);
}

TEST_F (Grid, DragsStopBeforeTheNextHitAndNeverBelowOneStep)
{
    click (6, 1);
    drag (5, 12, 1);                    // a new hit right before another
    EXPECT_EQ (at (1, 5), 1);
    EXPECT_EQ (at (1, 6), 1);

    drag (0, 3, 1);
    EXPECT_EQ (at (1, 0), 4);
    drag (9, 4, 1);                     // dragged left of its start
    EXPECT_EQ (at (1, 9), 1);

    // Shortening an existing hit keeps it (the press moved sideways).
    drag (0, 1, 1);
    EXPECT_EQ (at (1, 0), 2);
}

TEST_F (Grid, APressMovingOnlyVerticallyStillRemovesTheHit)
{
    drag (2, 4, 7);
    ASSERT_EQ (at (7, 2), 3);
    // Pressed inside the hit on steps 2 to 4 and moved from y = 225 to 250, which is over row 8
    // but still at step 3.
    drag (3, 3, 7, 25.0f);
    EXPECT_EQ (at (7, 2), 0);
}

TEST_F (Grid, TwoBarsHaveBarLinesAtZeroSixteenAndThirtyTwo)
{
    // Two bars are 32 steps; a line every 4 steps, both ends included, makes 32 / 4 + 1 = 9.
    grid.grid.resize (2);
    const auto lines = grid.beatLineSteps();
    EXPECT_EQ (lines.size(), 9);
    EXPECT_EQ (lines.getFirst(), 0);
    EXPECT_EQ (lines.getLast(), 32);

    juce::Array<int> bars;
    for (const int k : lines)
        if (k % 16 == 0)
            bars.add (k);
    EXPECT_EQ (bars, juce::Array<int> ({ 0, 16, 32 }));
}

TEST_F (Grid, MouseHandlersDriveTheGestures)
{
    const auto from = cell (1, 4);
    grid.mouseDown (mouseAt (grid, from, from));
    grid.mouseDrag (mouseAt (grid, cell (3, 4), from));
    grid.mouseUp (mouseAt (grid, cell (3, 4), from));
    EXPECT_EQ (at (4, 1), 3);

    grid.mouseDown (mouseAt (grid, cell (2, 4), cell (2, 4), true));
    grid.mouseUp (mouseAt (grid, cell (2, 4), cell (2, 4), true));
    EXPECT_TRUE (grid.grid.soft[4][1]);
    EXPECT_EQ (at (4, 1), 3);
}
