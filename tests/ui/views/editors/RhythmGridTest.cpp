/*
 * Drives the rhythm grid with presses, drags and releases at pixel positions and checks the notes
 * that result. A gesture goes through press, an optional dragTo, then release; the click and drag
 * helpers wrap these. Notes live in grid.rhythm as a length and a degree at their first step, with
 * 0 meaning no note there. The fixture counts changes and records which steps were sounded.
 */
#include "EditorsFixture.h"

using namespace editorstest;

namespace
{
    /** One bar of 16 steps 20 px wide, 17 rows 20 px high: step s at x = 64 + 20 s, row r at y = 30 + 20 r. */
    struct Rhythm : public ::testing::Test
    {
        void SetUp() override
        {
            languageIndex.store (0);
            grid.rhythm.resize (1, 16);
            // The row labels take 54 px on the left and the header 20 px on top. Cells are 20 px,
            // so the centre of the first one is at (64, 30).
            grid.setSize (54 + 16 * 20, 20 + 17 * 20);
            grid.onChange = [this] { ++changes; };
            grid.onNoteSound = [this] (int step) { sounded.add (step); };
        }

        void TearDown() override { languageIndex.store (1); }

        static juce::Point<float> cell (int step, int row) { return { 64.0f + 20.0f * (float) step, 30.0f + 20.0f * (float) row }; }

        void click (juce::Point<float> p, bool right = false)
        {
            grid.press (p, right);
            grid.release();
        }

        void drag (juce::Point<float> from, juce::Point<float> to)
        {
            grid.press (from, false);
            // The second argument is where the press began, which the grid needs to measure how
            // far the pointer has moved.
            grid.dragTo (to, from);
            grid.release();
        }

        // Writes the note straight into the rhythm, so it neither counts as a change nor sounds.
        void put (int step, int length, int degree)
        {
            grid.rhythm.steps[(size_t) step] = length;
            grid.rhythm.degrees[(size_t) step] = degree;
        }

        int length (int step) const { return grid.rhythm.steps[(size_t) step]; }
        int degree (int step) const { return grid.rhythm.degrees[(size_t) step]; }

        RhythmGrid grid;
        int changes = 0;
        juce::Array<int> sounded;
    };
}

TEST_F (Rhythm, RowsReadFromTheTopDownToAuto)
{
    juce::StringArray labels;
    for (int r = 0; r < RhythmGrid::numRows; ++r)
        labels.add (RhythmGrid::rowLabel (r));
    EXPECT_EQ (labels.joinIntoString ("|"),
               ru ("5 ↑|4 ↑|3 ↑|2 ↑|1 ↑|7|6|5|4|3|2|1|7 ↓|6 ↓|5 ↓|4 ↓|авто"));
    // 99 is the degree of the auto row, the last one. In the other rows the degree is 11 less the
    // row: row 0 gives 11, row 11 gives 0 and row 15 gives -4.
    EXPECT_EQ (RhythmGrid::rowOfDegree (99), 16);
    EXPECT_EQ (RhythmGrid::rowOfDegree (-4), 15);
    EXPECT_EQ (RhythmGrid::degreeOfRow (0), 11);
}

TEST_F (Rhythm, PressesOutsideOrRightClicksOnEmptyCellsDoNothing)
{
    // One pixel left of the first cell; the next click is one pixel above it, in the header.
    click ({ 53.0f, 100.0f });
    click ({ 100.0f, 19.0f });
    click (cell (4, 5), true);
    EXPECT_EQ (changes, 0);
    EXPECT_TRUE (sounded.isEmpty());
    EXPECT_TRUE (std::all_of (grid.rhythm.steps.begin(), grid.rhythm.steps.end(), [] (int v) { return v == 0; }));
}

TEST_F (Rhythm, NewNotesAreTwoStepsUnlessSomethingFollowsAtOnce)
{
    click (cell (2, 11));
    EXPECT_EQ (length (2), 2);
    EXPECT_EQ (degree (2), 0);
    EXPECT_EQ (sounded, juce::Array<int> ({ 2 }));

    put (9, 2, 4);
    click (cell (8, 3));                // just before another note
    // The usual two steps would run into the note at 9, so the new one gets a single step.
    EXPECT_EQ (length (8), 1);
    EXPECT_EQ (degree (8), 8);

    click (cell (15, 16));              // the last step, in the auto row
    EXPECT_EQ (length (15), 1);
    EXPECT_EQ (degree (15), 99);
}

TEST_F (Rhythm, RightClickOnANotesColumnsInAnyRowTogglesItsAccent)
{
    put (4, 3, 2);
    // The note covers steps 4 to 6 in row 9. A right click on its last step still finds it from
    // row 0, and the sound names its first step.
    click (cell (6, 0), true);
    EXPECT_TRUE (grid.rhythm.accents[4]);
    EXPECT_EQ (sounded, juce::Array<int> ({ 4 }));
    click (cell (5, 16), true);
    EXPECT_FALSE (grid.rhythm.accents[4]);
    EXPECT_EQ (length (4), 3);
}

TEST_F (Rhythm, AClickInAnotherRowMovesTheNoteThereAndKeepsIt)
{
    put (4, 3, 2);                      // row 9
    click (cell (5, 3));
    EXPECT_EQ (length (4), 3);
    // Row 3 is degree 11 - 3 = 8. The click was on step 5, but the note stays at 4 and that step
    // is sounded.
    EXPECT_EQ (degree (4), 8);
    EXPECT_EQ (sounded, juce::Array<int> ({ 4 }));
}

TEST_F (Rhythm, APressThatMovesLessThanThreePixelsRemovesTheNote)
{
    put (4, 3, 2);
    const auto p = cell (5, 9);
    grid.press (p, false);
    // The pointer moves about 2.2 px, under the limit of 3, so this still counts as a click on the
    // note in its own row.
    grid.dragTo (p + juce::Point<float> (2.0f, 1.0f), p);
    grid.release();
    EXPECT_EQ (length (4), 0);
    // Removing a note also puts its degree back to 99.
    EXPECT_EQ (degree (4), 99);
}

TEST_F (Rhythm, DraggingABodyPastTheEdgesStopsAtTheTopAndTheAutoRow)
{
    put (4, 3, 2);
    drag (cell (5, 9), { cell (5, 9).x, -200.0f });
    EXPECT_EQ (degree (4), 11);

    // The note now sits in row 0, so the second drag has to pick it up there.
    drag (cell (5, 0), { cell (5, 0).x, 2000.0f });
    EXPECT_EQ (degree (4), 99);
    EXPECT_EQ (length (4), 3);
}

TEST_F (Rhythm, EdgesStopAtOneStepAndMovesOntoOtherNotesAreRefused)
{
    put (4, 3, 2);
    put (10, 2, 0);

    // The left edge dragged past the end: one step at the old last step.
    drag ({ 54.0f + 80.0f + 2.0f, 30.0f + 180.0f }, cell (14, 9));
    // The note covered steps 4 to 6. Its end stays fixed while the left edge moves, so what
    // remains is step 6 alone.
    EXPECT_EQ (length (6), 1);
    EXPECT_EQ (length (4), 0);

    // The right edge dragged left of the start: one step.
    put (6, 0, 99);
    // Puts the first note back after the left edge drag moved its start to 6.
    put (4, 3, 2);
    // The note ends at x = 54 + 7 * 20 = 194, so this press 2 px inside takes hold of the right
    // edge and not the body.
    drag ({ 54.0f + 140.0f - 2.0f, 30.0f + 180.0f }, cell (0, 9));
    EXPECT_EQ (length (4), 1);

    // A move onto the note at 10 stays where it last fitted.
    drag (cell (4, 9), cell (10, 9));
    // The note at 10 keeps its length and degree, and the dragged one is still at 4.
    EXPECT_EQ (length (10), 2);
    EXPECT_EQ (degree (10), 0);
    EXPECT_EQ (length (4), 1);
}

TEST_F (Rhythm, HeaderCountsBarsAndBeats)
{
    grid.rhythm.resize (2, 12);
    grid.stepsPerBeat = 6;
    // With 12 steps in a bar and 6 to a beat each bar has two beats, so labels fall every 6 steps.
    // A bar's first beat shows just the bar number.
    EXPECT_EQ (grid.headerLabels().joinIntoString (","), "1,1.2,2,2.2");
    EXPECT_EQ (grid.headerSteps(), juce::Array<int> ({ 0, 6, 12, 18 }));
}

TEST_F (Rhythm, EmptyRhythmPaintsNothingAndTakesNoNotes)
{
    grid.rhythm = {};
    juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
    juce::Graphics g (image);
    grid.paint (g);
    // The image starts out transparent and this point lies among the cells, so zero alpha means
    // that nothing was drawn there.
    EXPECT_EQ (image.getPixelAt (200, 200).getAlpha(), 0);
    // With no steps the press has to be refused before it reaches into the empty arrays.
    click (cell (3, 3));
    EXPECT_EQ (changes, 0);
}
