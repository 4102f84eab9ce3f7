/*
 * Checks how beams, ties and triplet marks are engraved, by running short note lists through the
 * shared fixture and measuring the result. Stem tips and beam groups are read from the engraved
 * items, while beams and ties are recognised in the drawing by the shape of their paths. Expected
 * values are pixels on the fixture's line, where a tick is 2 pixels, a staff space is 10 and y
 * grows downwards.
 */
#include "EngravingFixture.h"

namespace
{
    using namespace notation;
    using namespace notation::testing;

    // These are row indices into noteValues, not durations; the fixture looks up the ticks from
    // them, so they must follow that table's row order.
    constexpr int quarter = 4, eighth = 7, sixteenth = 10, tripletEighth = 9, tripletQuarter = 6;

    using EngravingBeams = EngravingFixture;

    // A beam is told from other paths by having five steps, the second a straight line. Drawing
    // order is kept, because the tests take the first result as the primary beam. Steps 0 and 1
    // give the two ends of one long edge.
    std::vector<PathMark> beamsOf (const Drawing& d)
    {
        std::vector<PathMark> beams;

        for (const auto& p : marksOf<PathMark> (d))
            if (p.steps.size() == 5 && p.steps[1].kind == PathStep::line)
                beams.push_back (p);

        return beams;
    }

    // A tie is a path of four steps whose second is a curve; step 0 holds its start, and step 1
    // its far end and outer control point.
    std::vector<PathMark> tiesOf (const Drawing& d)
    {
        std::vector<PathMark> ties;

        for (const auto& p : marksOf<PathMark> (d))
            if (p.steps.size() == 4 && p.steps[1].kind == PathStep::quad)
                ties.push_back (p);

        return ties;
    }

    TEST_F (EngravingBeams, BeamSlopeFollowsTheOuterNotesClampedToASpace)
    {
        struct Case
        {
            const char* name;
            std::vector<int> pitches;
            bool stemUp;
            float tipRise;      // last tip y - first tip y
        };

        // C5 and A4 are two steps, 10 pixels, apart and the tips differ by 5. C4 to C5 is 35
        // pixels, but the tips differ by only 10, one staff space. A negative value means that the
        // beam rises to the right.
        const Case cases[] = {
            { "C5 to A4 falls half a space", { 72, 69 }, false, 5.0f },
            { "an octave rise is clamped to a space", { 60, 72 }, true, -10.0f },
            { "a middle note above both outer notes gives a flat beam", { 60, 67, 62 }, true, 0.0f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            std::vector<Notated> items;

            for (size_t i = 0; i < c.pitches.size(); ++i)
                items.push_back (note ((int) i * 6, sixteenth, { c.pitches[i] }));

            const auto e = engrave (items);
            ASSERT_EQ (e.items.size(), c.pitches.size());

            for (const auto& item : e.items)
            {
                EXPECT_EQ (item.beamGroup, 0);
                EXPECT_EQ (item.stemUp, c.stemUp);
            }

            // Only the outer tips are compared, as the beam runs straight between them.
            EXPECT_NEAR (e.items.back().stemTip - e.items.front().stemTip, c.tipRise, 1.0e-4f);
        }
    }

    TEST_F (EngravingBeams, StemsOfBeamedNotesReachTheMiddleLine)
    {
        const auto e = engrave ({ note (0, eighth, { 53 }), note (12, eighth, { 55 }) });  // F3 G3, far below
        for (const auto& item : e.items)
        {
            EXPECT_TRUE (item.stemUp);
            // F3 lies at y 170 and the middle line at 120, so its stem has to be at least 50
            // pixels long. A smaller y is higher, hence the upper bound.
            EXPECT_LE (item.stemTip, 120.0f + 1.0e-4f);
        }
    }

    TEST_F (EngravingBeams, SecondaryBeamsAndStubs)
    {
        struct Case
        {
            const char* name;
            std::vector<Notated> items;
            std::vector<std::pair<float, float>> secondary;     // x range relative to the first stem
        };

        // Stems up on A4 and below: stem x = column x + 6 - 0.6.
        const Case cases[] = {
            { "eighth then sixteenth: stub pointing left", { note (0, eighth, { 67 }), note (12, sixteenth, { 67 }) },
              { { 24.0f - 12.0f, 24.0f + 0.6f } } },
            { "sixteenth eighth sixteenth: stubs both ways",
              { note (0, sixteenth, { 67 }), note (6, eighth, { 67 }), note (18, sixteenth, { 67 }) },
              { { -0.6f, 12.0f }, { 36.0f - 12.0f, 36.0f + 0.6f } } },
            { "two sixteenths share a full beam", { note (0, sixteenth, { 67 }), note (6, sixteenth, { 67 }) },
              { { -0.6f, 12.0f + 0.6f } } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto e = engrave (c.items);
            const auto beams = beamsOf (e.drawing);
            // One primary beam spans the whole group, and each expected range adds one more path.
            // A stub is 12 pixels long, one notehead width, measured from the stem's centre. For
            // the eighth and sixteenth, 12 ticks apart, the second stem is at 24, so the stub runs
            // from 12 to 24.6.
            ASSERT_EQ (beams.size(), 1 + c.secondary.size());
            const auto x0 = e.items.front().stemX;
            // Beams reach half the stem thickness (0.6) beyond the centres of the outer stems, so
            // that they cover the full stems.
            EXPECT_NEAR (beams[0].steps[0].x, x0 - 0.6f, 1.0e-4f);
            EXPECT_NEAR (beams[0].steps[1].x, e.items.back().stemX + 0.6f, 1.0e-4f);

            for (size_t i = 0; i < c.secondary.size(); ++i)
            {
                EXPECT_NEAR (beams[1 + i].steps[0].x - x0, c.secondary[i].first, 1.0e-4f) << i;
                EXPECT_NEAR (beams[1 + i].steps[1].x - x0, c.secondary[i].second, 1.0e-4f) << i;
                // Level 1 lies 0.75 spaces below the primary beam for stems up.
                EXPECT_NEAR (beams[1 + i].steps[0].y - beams[0].steps[0].y, 7.5f, 1.0e-3f) << i;
            }
        }
    }

    TEST_F (EngravingBeams, TieSidesOfAChordAndWhereTiesEnd)
    {
        // C4 E4 G4 stem up, tied to the same chord: below, below (the middle head, away from the stem), above.
        const auto e = engrave ({ note (0, quarter, { 60, 64, 67 }, true), note (24, quarter, { 60, 64, 67 }) });
        const auto ties = tiesOf (e.drawing);
        ASSERT_EQ (ties.size(), 3u);
        ASSERT_EQ (e.items[0].headPositions.size(), 3u);
        // The order matches headPositions, which runs from the lowest head up when the stem points
        // up: C4, E4, G4.
        const std::vector<bool> below { true, true, false };

        for (size_t i = 0; i < 3; ++i)
        {
            const auto headY = e.items[0].headPositions[i].y;
            EXPECT_NEAR (ties[i].steps[0].y - headY, below[i] ? 4.5f : -4.5f, 1.0e-4f) << i;
            EXPECT_NEAR (ties[i].steps[0].x, 106.0f + 1.5f, 1.0e-4f);
            EXPECT_NEAR (ties[i].steps[1].x, e.items[1].leftEdge - 1.5f, 1.0e-4f);
        }

        // To a next item without the pitch: no tie. From the line's last item: past the line's right edge.
        EXPECT_TRUE (tiesOf (engrave ({ note (0, quarter, { 60 }, true), note (24, quarter, { 62 }) }).drawing).empty());

        const auto last = tiesOf (engrave ({ note (0, quarter, { 60 }, true) }).drawing);
        ASSERT_EQ (last.size(), 1u);
        // With no next item to aim at, the far end comes from the line: 484 + 3.6 - 1.5 = 486.1.
        EXPECT_NEAR (last[0].steps[1].x, line.xEnd + 0.3f * 12.0f - 1.5f, 1.0e-4f);
    }

    TEST_F (EngravingBeams, TieHeightIsClamped)
    {
        // Tie length after the adjustments = next left edge - 1.5 - (right edge + 1.5).
        struct Case
        {
            int nextStart;
            float height;
        };

        // Column x = 100 + 2 tick; right edge 106; next left edge = 94 + 2 tick.
        const Case cases[] = { { 10, 3.5f }, { 60, 9.0f } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.nextStart);
            // The second start is chosen only for its distance. Tick 10 puts the next left edge at
            // 114, a length of 114 - 1.5 - 107.5 = 5, which gets the least height 3.5; tick 60
            // gives a length of 105 and the greatest height 9.
            const auto ties = tiesOf (engrave ({ note (0, quarter, { 71 }, true), note (c.nextStart, quarter, { 71 }) }).drawing);
            ASSERT_EQ (ties.size(), 1u);
            const auto& t = ties[0];
            // Stem down on B4: tie above; outer control point y0 - (2h + k).
            EXPECT_NEAR (t.steps[0].y - t.steps[1].cy, 2.0f * c.height + 2.2f, 1.0e-3f);
        }
    }

    TEST_F (EngravingBeams, TripletNumeralWithBracketUnlessOneBeam)
    {
        struct Case
        {
            const char* name;
            std::vector<Notated> items;
            bool bracket;
        };

        const Case cases[] = {
            { "three beamed triplet eighths", { note (0, tripletEighth, { 67 }), note (8, tripletEighth, { 67 }), note (16, tripletEighth, { 67 }) }, false },
            { "with a rest", { rest (0, tripletEighth), note (8, tripletEighth, { 67 }), note (16, tripletEighth, { 67 }) }, true },
            { "triplet quarters", { note (0, tripletQuarter, { 67 }), note (16, tripletQuarter, { 67 }), note (32, tripletQuarter, { 67 }) }, true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto e = engrave (c.items);
            EXPECT_EQ (glyphsOf (e.drawing, glyphs::tuplet3).size(), 1u);

            int stems = 0;

            for (const auto& item : c.items)
                stems += item.pitches.empty() ? 0 : 1;

            // Stems and the bracket are the only rectangles here: G4 needs no ledger lines and
            // beams are paths. The bracket adds four, so the group with a rest has 2 + 4 = 6 and
            // the quarters have 3 + 4 = 7.
            EXPECT_EQ (marksOf<RectMark> (e.drawing).size(), (size_t) stems + (c.bracket ? 4u : 0u));
        }

        // A group made of rests alone gets no numeral.
        EXPECT_TRUE (glyphsOf (engrave ({ rest (0, tripletEighth), rest (8, tripletEighth), rest (16, tripletEighth) }).drawing,
                               glyphs::tuplet3).empty());
    }
}
