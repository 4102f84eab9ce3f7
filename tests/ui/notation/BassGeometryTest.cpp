#include "ui/notation/BassTabLayout.h"

#include <gtest/gtest.h>

namespace
{
    basstab::TabNote only (int pitch)
    {
        const auto tab = basstab::assignStrings ({ { 0.0, 1.0, pitch } });
        EXPECT_EQ (tab.size(), 1u);
        return tab.empty() ? basstab::TabNote {} : tab.front();
    }
}

TEST (BassGeometry, FirstNotesTakeTheCheapestStringNearTheHand)
{
    struct Case { const char* name; int pitch; int movedTo, string, fret; };
    const Case cases[] = {
        { "E1 on the open E string", 28, 28, 0, 0 },
        { "A1: the open A beats fret 5 on E", 33, 33, 1, 0 },
        { "E2: fret 2 on D near the hand", 40, 40, 2, 2 },
        { "D1 moves up to the open D", 26, 38, 2, 0 },
        { "a note above G3 moves down", 70, 46, 3, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto note = only (c.pitch);
        EXPECT_EQ (note.pitch, c.movedTo);
        EXPECT_EQ (note.string, c.string);
        EXPECT_EQ (note.fret, c.fret);
    }
}

TEST (BassGeometry, HandFollowsStoppedNotesInTimeOrder)
{
    // Given out of order: sorted by start, the B1 (fret 7 on E or 2 on A) comes first, then the high D.
    const auto tab = basstab::assignStrings ({ { 1.0, 2.0, 45 }, { 0.0, 1.0, 35 } });
    ASSERT_EQ (tab.size(), 2u);
    EXPECT_EQ (tab[0].pitch, 35);
    EXPECT_EQ (tab[0].string, 1);
    EXPECT_EQ (tab[0].fret, 2);
    // A2 (45): A string fret 12 is dear, D string fret 7 or G string fret 2: the hand at 2 takes the G string.
    EXPECT_EQ (tab[1].string, 3);
    EXPECT_EQ (tab[1].fret, 2);
}

TEST (BassGeometry, TabRowsGrowLongerUntilTheyFit)
{
    const auto three = basstab::layoutTab (3.0, 600.0f, 400.0f);
    EXPECT_EQ (three.barsPerRow, 3);
    EXPECT_EQ (three.rows, 1);

    const auto long32 = basstab::layoutTab (32.0, 600.0f, 300.0f); // a 170-pixel tab area
    EXPECT_EQ (long32.barsPerRow, 16);
    EXPECT_EQ (long32.rows, 2);
    EXPECT_FLOAT_EQ (long32.rowH, 85.0f);
    EXPECT_FLOAT_EQ (long32.lineSpacing, 17.0f);
    EXPECT_EQ (long32.rowOf (16.0), 1);
    EXPECT_FLOAT_EQ (long32.x (16.0), 40.0f);
    EXPECT_EQ (long32.rowOf (40.0), 1); // past the end stays in the last row

    const auto partBar = basstab::layoutTab (2.5, 600.0f, 400.0f);
    EXPECT_EQ (partBar.bars, 3); // the started bar counts
}
