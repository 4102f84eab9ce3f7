/*
 * Checks the engraving of a single staff: accidentals, stem directions, head placement in seconds,
 * ledger lines, dots and rests. Each test engraves a few items on the fixture's line and reads
 * either the placed items or the marks in the drawing. Vertical places are counted in diatonic
 * steps, with middle C as 28 and 5 pixels to a step, so even steps fall on lines in the treble
 * staff and odd ones in its spaces.
 */
#include "EngravingFixture.h"

namespace
{
    using namespace notation;
    using namespace notation::testing;

    // Row indices into noteValues, which have to follow the order of that table.
    constexpr int quarter = 4, eighth = 7, half = 2, dottedQuarter = 3, tripletEighth = 9;

    using StaffEngraver = EngravingFixture;

    // Flattens the accidentals of all heads, item by item, into one list; a head that shows none
    // contributes noAccidental, so the list has an entry for each head.
    std::vector<int> printed (const StaffEngraving& e)
    {
        std::vector<int> out;

        for (const auto& item : e.items)
            for (const auto& head : item.heads)
                out.push_back (head.second);

        return out;
    }

    TEST_F (StaffEngraver, AccidentalStateLastsTheBarAndIsPerStep)
    {
        struct Case
        {
            const char* name;
            std::vector<Notated> items;
            std::vector<int> accidentals;
        };

        // Bars are 96 ticks long, so tick 96 opens a new one and the sharp is shown again. In the
        // expected lists 1 is a sharp and 0 a natural. The note after a tied one also shows
        // nothing, which proves that the tied-in sharp still counts for the rest of its bar, even
        // when the tie came from the bar before.
        const Case cases[] = {
            { "F sharp twice, again in the next bar", { note (0, quarter, { 66 }), note (24, quarter, { 66 }), note (96, quarter, { 66 }) },
              { 1, noAccidental, 1 } },
            { "F natural after F sharp", { note (0, quarter, { 66 }), note (24, quarter, { 65 }) }, { 1, 0 } },
            { "F sharp an octave up still shows its sharp", { note (0, quarter, { 66 }), note (24, quarter, { 78 }) }, { 1, 1 } },
            { "tied-in note shows none but keeps its alteration",
              { note (0, quarter, { 66 }, true), note (24, quarter, { 66 }), note (48, quarter, { 66 }) },
              { 1, noAccidental, noAccidental } },
            { "tie across the bar line", { note (72, quarter, { 66 }, true), note (96, quarter, { 66 }), note (120, quarter, { 66 }) },
              { 1, noAccidental, noAccidental } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EXPECT_EQ (printed (engrave (c.items)), c.accidentals);
        }
    }

    TEST_F (StaffEngraver, StemDirectionFollowsTheMiddleLine)
    {
        struct Case
        {
            const char* name;
            std::vector<int> pitches;
            bool treble;
            int voice;
            bool stemUp;
        };

        // A head on the middle line itself turns its stem down. The last two cases show that a
        // voice of 1 or -1 overrides the position: A5 would otherwise point down and middle C up.
        const Case cases[] = {
            { "B4 on the middle line", { 71 }, true, 0, false },
            { "A4 below it", { 69 }, true, 0, true },
            { "D3 on the bass middle line", { 50 }, false, 0, false },
            { "C3 below it", { 48 }, false, 0, true },
            { "upper voice", { 81 }, true, 1, true },
            { "lower voice", { 60 }, true, -1, false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto e = engrave ({ note (0, quarter, c.pitches) }, c.treble, c.voice);
            EXPECT_EQ (e.items[0].stemUp, c.stemUp);
        }
    }

    TEST_F (StaffEngraver, SecondsShareTheStemFromBothSides)
    {
        // Main column left edge: x of tick 0 (100) - 6; heads 12 wide; stem thickness 1.2.
        const auto up = engrave ({ note (0, quarter, { 60, 62 }) }, true, 1).items[0];
        // Heads are listed from the far end of the stem: lowest first when it points up, highest
        // first when it points down. The first keeps the main column at 100, and the second moves
        // to the other side of the stem, to 110.8 here and to 89.2 for the stem pointing down.
        // Taking off the stem thickness makes both heads share the stem.
        ASSERT_EQ (up.headPositions.size(), 2u);
        EXPECT_EQ (up.headPositions[0].step, 28);
        EXPECT_FLOAT_EQ (up.headPositions[0].x, 100.0f);
        EXPECT_EQ (up.headPositions[1].step, 29);
        EXPECT_FLOAT_EQ (up.headPositions[1].x, 100.0f + 12.0f - 1.2f);

        const auto down = engrave ({ note (0, quarter, { 60, 62 }) }, true, -1).items[0];
        EXPECT_EQ (down.headPositions[0].step, 29);
        EXPECT_FLOAT_EQ (down.headPositions[0].x, 100.0f);
        EXPECT_EQ (down.headPositions[1].step, 28);
        EXPECT_FLOAT_EQ (down.headPositions[1].x, 100.0f - 12.0f + 1.2f);

        const auto cluster = engrave ({ note (0, quarter, { 60, 62, 64 }) }, true, 1).items[0];
        ASSERT_EQ (cluster.headPositions.size(), 3u);
        EXPECT_FLOAT_EQ (cluster.headPositions[0].x, 100.0f);
        // In C, D, E only the middle head changes sides; E is a second from D, which has already
        // moved, so it returns to the main column.
        EXPECT_GT (cluster.headPositions[1].x, 100.0f);
        EXPECT_FLOAT_EQ (cluster.headPositions[2].x, 100.0f);
    }

    TEST_F (StaffEngraver, LedgerLinesAboveAndBelow)
    {
        struct Case
        {
            const char* name;
            int pitch;
            bool treble;
            std::vector<int> steps;
        };

        // Steps are listed from the staff outwards. B5 is step 41, in the space above the ledger
        // line at 40, so it needs that line only, while C6 at 42 needs both. On the bass staff
        // middle C is above the top line and E2, step 16, is below the bottom one.
        const Case cases[] = {
            { "C6", 84, true, { 40, 42 } },
            { "B5", 83, true, { 40 } },
            { "A5 sits on the first ledger line", 81, true, { 40 } },
            { "G5 needs none", 79, true, {} },
            { "middle C", 60, true, { 28 } },
            { "A3 below middle C", 57, true, { 28, 26 } },
            { "middle C on the bass staff", 60, false, { 28 } },
            { "E2 on the bass staff", 40, false, { 16 } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto e = engrave ({ note (0, quarter, { c.pitch }) }, c.treble);
            std::vector<int> steps;

            for (const auto& r : marksOf<RectMark> (e.drawing))
            {
                // Stems are rectangles as well; a height of 1.6 picks out the ledger lines.
                if (std::abs (r.height - 1.6f) > 1.0e-4f)
                    continue;

                const auto centre = r.y + r.height / 2.0f;

                // Turns the line's centre back into a step by trying each one against stepY. A
                // line that lies on no step adds nothing, so the comparison below then fails.
                for (int step = 0; step < 60; ++step)
                    if (std::abs (stepY (context, c.treble, step) - centre) < 1.0e-3f)
                        steps.push_back (step);

                EXPECT_EQ (r.colour, 0xFF66676Cu);
            }

            EXPECT_EQ (steps, c.steps);
        }
    }

    TEST_F (StaffEngraver, AccidentalColumnsKeepFiveStepsApart)
    {
        // Naturals on C, E and G printed against a key that flattens those letters.
        setKey ({ -1, 0, -1, 0, -1, 0, 0 });

        struct Case
        {
            const char* name;
            std::vector<int> pitches;
            std::vector<float> rights;     // glyph x + its width, highest step first
        };

        const Case cases[] = {
            // Leftmost head edge 94; column 0 ends 2.5 before it, each column is 10 wide plus 1.5 apart.
            { "C4 E4 G4", { 60, 64, 67 }, { 91.5f, 80.0f, 68.5f } },
            { "C4 C5", { 60, 72 }, { 91.5f, 91.5f } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // C, E and G are 28, 30 and 32, too close to share a column, so each moves left by 10
            // + 1.5: 94 - 2.5 = 91.5, then 80, then 68.5. C4 and C5 are seven steps apart and both
            // fit in the first column.
            const auto naturals = glyphsOf (engrave ({ note (0, quarter, c.pitches) }).drawing, glyphs::natural);
            ASSERT_EQ (naturals.size(), c.rights.size());

            for (size_t i = 0; i < naturals.size(); ++i)
                EXPECT_FLOAT_EQ (naturals[i].x + 10.0f, c.rights[i]) << i;
        }
    }

    TEST_F (StaffEngraver, DotsSitInSpaces)
    {
        const auto onLine = glyphsOf (engrave ({ note (0, dottedQuarter, { 64 }) }).drawing, glyphs::augmentationDot);
        ASSERT_EQ (onLine.size(), 1u);
        // E4 is on the bottom line, step 30, so its dot moves up to the space at 31; F4 is already
        // in that space, and its dot stays level with it. Both end up at y 135.
        EXPECT_FLOAT_EQ (onLine[0].y, stepY (context, true, 31));

        const auto inSpace = glyphsOf (engrave ({ note (0, dottedQuarter, { 65 }) }).drawing, glyphs::augmentationDot);
        ASSERT_EQ (inSpace.size(), 1u);
        EXPECT_FLOAT_EQ (inSpace[0].y, stepY (context, true, 31));
        EXPECT_FLOAT_EQ (inSpace[0].x, 106.0f + 3.5f);
    }

    TEST_F (StaffEngraver, RestsHangSitAndCentreInTheirBar)
    {
        // The flag centres the rest in its bar instead of placing it at its column, which for tick
        // 96 would be the bar line at x 292.
        Notated barRest = rest (96, 0);
        barRest.wholeBarRest = true;
        barRest.ticks = 96;
        const auto e = engrave ({ rest (0, quarter), rest (24, half), barRest });

        const auto q = glyphsOf (e.drawing, glyphs::restQuarter);
        ASSERT_EQ (q.size(), 1u);
        EXPECT_FLOAT_EQ (q[0].y, 120.0f);
        // Glyph x is the left edge, so half of the 10-pixel width is taken off the column's
        // centre.
        EXPECT_FLOAT_EQ (q[0].x, 100.0f - 5.0f);

        const auto whole = glyphsOf (e.drawing, glyphs::restWhole);
        ASSERT_EQ (whole.size(), 1u);
        // The whole rest hangs from the second line from the top, one space below 100.
        EXPECT_FLOAT_EQ (whole[0].y, 110.0f);
        // The second bar runs from 292 to 484, so its centre is 388 and the glyph starts at 383.
        EXPECT_FLOAT_EQ (whole[0].x, (292.0f + line.xEnd) / 2.0f - 5.0f);
    }

    TEST_F (StaffEngraver, LowerVoiceRestFollowsLowHeads)
    {
        // Neighbours C4 (y 150) and B3 (y 155): the rest moves to 155, snapped to whole spaces from the top
        // line (100): 160.
        const auto e = engraveStaff (context, { note (0, quarter, { 60 }), rest (24, quarter), note (48, quarter, { 59 }) },
                                     true, -1, 0.0f, extent);
        const auto q = glyphsOf (e.drawing, glyphs::restQuarter);
        ASSERT_EQ (q.size(), 1u);
        // The lower neighbour is 5.5 spaces below the top line, and the half is rounded down the
        // page to 6 spaces.
        EXPECT_FLOAT_EQ (q[0].y, 160.0f);
    }

    TEST_F (StaffEngraver, ExtentGrowsWithInk)
    {
        Extent e { 0.0f, 0.0f };
        engraveStaff (context, { note (0, quarter, { 84 }) }, true, 0, 0.0f, e);
        EXPECT_LE (e.minY, stepY (context, true, 42) - 5.0f);
    }
}
