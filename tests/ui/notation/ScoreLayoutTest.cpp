/*
 * Checks the geometry of the score layout in pixels against formulas written out in the tests:
 * line breaks and stretching, column positions, line heights, header columns and the layout cache.
 * The staff space is 10 pixels and glyph widths are fixed, so the expected numbers can be worked
 * out by hand. A shared fixture holds the voices and the layout input; a test changes the input,
 * calls the layout helper and reads the resulting lines. The cache and header tests do without the
 * fixture.
 */
#include "EngravingFixture.h"

#include <cmath>

namespace
{
    using namespace notation;
    using namespace notation::testing;

    constexpr float s = 10.0f;

    // Whole-bar rests in every bar of a treble and a bass voice.
    std::vector<StaffVoice> restVoices (int bars)
    {
        RhythmGrid grid;
        // Only the total is set, so the grid's default bar has to be the 96 ticks of 4/4 that the
        // layout helper uses.
        grid.totalTicks = 96 * bars;
        std::vector<StaffVoice> voices (2);
        voices[0].items = notateRhythm ({}, grid);
        voices[1].items = voices[0].items;
        voices[1].treble = false;
        return voices;
    }

    struct ScoreLayoutFixture : public ::testing::Test
    {
        FixedMetrics metrics;
        SpellContext spell;
        std::vector<StaffVoice> voices;
        ScoreLayoutInput input;

        ScoreLayoutFixture()
        {
            input.voices = &voices;
            input.s = s;
            input.header.firstMusicStart = 100.0f;
            input.header.otherMusicStart = 80.0f;
            input.rightEdge = 700.0f;
            input.spell = &spell;
            input.glyphs = &metrics;
        }

        ScoreLayoutResult layout (std::vector<StaffVoice> v, int bars)
        {
            // The input keeps a pointer to this member, so new voices are moved into it and the
            // pointer stays valid.
            voices = std::move (v);
            input.ticks = scoreTicks (scoreMeter (1, 0, 0), bars);
            return layoutScore (input);
        }
    };

    using ScoreLayoutLines = ScoreLayoutFixture;

    std::vector<std::pair<int, int>> barsOf (const ScoreLayoutResult& r)
    {
        std::vector<std::pair<int, int>> out;

        for (const auto& line : r.lines)
            out.emplace_back (line.firstBar, line.endBar);

        return out;
    }

    TEST_F (ScoreLayoutLines, BreaksBalancesAndStretches)
    {
        // A bar of one whole-bar rest is 2.1 s + 2.3 s sqrt (96 / 6) = 113 pixels wide.
        struct Case
        {
            const char* name;
            int bars;
            float rightEdge;
            std::vector<std::pair<int, int>> lines;
        };

        // The first line has 700 - 100 - 4 = 596 pixels, room for five bars of 113, which leaves
        // three of eight for the next; balancing moves one bar down. At a right edge of 150 not
        // even one bar fits, yet a line must take one or the breaking would not advance.
        const Case cases[] = {
            { "one bar", 1, 700.0f, { { 0, 1 } } },
            { "eight bars, greedy 5 + 3, balanced 4 + 4", 8, 700.0f, { { 0, 4 }, { 4, 8 } } },
            { "seven bars 5 + 2 balance to 4 + 3", 7, 700.0f, { { 0, 4 }, { 4, 7 } } },
            { "a bar wider than the line gets a line of its own", 2, 150.0f, { { 0, 1 }, { 1, 2 } } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            input.rightEdge = c.rightEdge;
            const auto r = layout (restVoices (c.bars), c.bars);
            EXPECT_EQ (barsOf (r), c.lines);

            for (const auto& line : r.lines)
            {
                ASSERT_EQ (line.barX.size(), (size_t) (line.endBar - line.firstBar + 1));
                EXPECT_FLOAT_EQ (line.barX.front(), line.firstBar == 0 ? 100.0f : 80.0f);
                // The last line stops 24 pixels before the right edge and the others 4, whatever
                // their bars need unstretched. A single bar is thus drawn out from 113 to 576
                // pixels.
                EXPECT_FLOAT_EQ (line.barX.back(), c.rightEdge - s * (line.endBar == c.bars ? 2.4f : 0.4f));
            }
        }
    }

    TEST_F (ScoreLayoutLines, EmptyBarKeepsItsRoomAndTheRestColumn)
    {
        const auto r = layout (restVoices (1), 1);
        ASSERT_EQ (r.lines.size(), 1u);
        const auto& line = r.lines[0];
        // The natural 113 pixels are 15 before the first column, 92 for 96 ticks and 6 after them.
        // All three parts stretch by the same factor, about 5.1 for a line of 576 pixels, which
        // puts the rest some 76 pixels into the bar.
        const auto scale = (line.xEnd - line.xStart) / (2.1f * s + 2.3f * s * 4.0f);
        EXPECT_NEAR (line.columns.at (0), line.xStart + scale * 1.5f * s, 1.0e-3f);
        // The second anchor gives the end tick, 96, an x of its own although no column starts
        // there.
        ASSERT_EQ (line.anchors.size(), 2u);
        EXPECT_EQ (line.anchors.back().tick, 96);
        EXPECT_NEAR (line.anchors.back().x, line.xEnd - 0.6f * s * scale, 1.0e-3f);
    }

    TEST_F (ScoreLayoutLines, TiedColumnIsWider)
    {
        for (const auto tied : { false, true })
        {
            SCOPED_TRACE (tied);
            StaffVoice v;
            v.items = { EngravingFixture::note (0, 2, { 67 }, tied), EngravingFixture::note (48, 2, { 67 }) };
            const auto r = layout ({ v }, 1);
            ASSERT_EQ (r.lines.size(), 1u);
            const auto& line = r.lines[0];
            // 48 ticks need 23 * sqrt (48 / 6) = 65 pixels, and a tie adds 16 to its own column.
            // The line width is fixed, so the wider column also lowers the scale: over 576 pixels
            // the distance grows from about 248 to 279.
            const auto plain = 2.3f * s * std::sqrt (8.0f);
            const auto first = plain + (tied ? 1.6f * s : 0.0f);
            const auto scale = (line.xEnd - line.xStart) / (2.1f * s + first + plain);
            EXPECT_NEAR (line.columns.at (48) - line.columns.at (0), scale * first, 1.0e-3f);
        }
    }

    TEST_F (ScoreLayoutLines, LineHeightFromTheDryRun)
    {
        // Rests only: nothing leaves the model staves, so the gaps take their minimums.
        const auto r = layout (restVoices (1), 1);
        ASSERT_EQ (r.lines.size(), 1u);
        const auto& line = r.lines[0];
        EXPECT_FLOAT_EQ (line.lowerGap, 5.0f * s);
        EXPECT_FLOAT_EQ (line.staffOffset, 1.8f * s + 19.0f);
        // Two staves of 4 spaces and the gap of 5 make 13, with 0.8 below and the staff offset
        // above: 130 + 8 + 37 = 175 pixels.
        EXPECT_FLOAT_EQ (line.height, 13.0f * s + 0.8f * s + 1.8f * s + 19.0f);
        EXPECT_FLOAT_EQ (line.y, 6.0f);
        EXPECT_FLOAT_EQ (r.contentHeight, 6.0f + line.height + 1.6f * s);

        // The guitar modes put six tablature lines 1.1 spaces apart under the staff instead of the bass staff.
        input.piano = false;
        const auto guitar = layout (restVoices (1), 1);
        EXPECT_FLOAT_EQ (guitar.lines[0].tabGap, 3.5f * s);
        EXPECT_FLOAT_EQ (guitar.lines[0].height, 4.0f * s + 3.5f * s + 5.5f * s + 0.8f * s + 1.8f * s + 19.0f);
        // The raised line is compared with the piano line from the start of the test, so the input
        // goes back to piano first.
        input.piano = true;

        // A high note above the staff raises the line's top.
        StaffVoice high;
        high.items = { EngravingFixture::note (0, 0, { 91 }) };     // G6, four ledger lines up
        const auto raised = layout ({ high }, 1);
        EXPECT_GT (raised.lines[0].staffOffset, line.staffOffset);
    }

    TEST (ScoreLayoutCacheTest, RebuildsForWidthNotForThePlayPosition)
    {
        ScoreLayoutCache cache;
        LayoutSignatureInput in;
        in.width = 800;
        in.totalTicks = 384;
        int playTick = 0;

        const auto build = [&]
        {
            ScoreLayoutResult r;
            r.lines.resize (1);
            r.lines[0].firstBar = playTick;     // a build would see the play position; it must not run
            return r;
        };

        // The builder runs only when the signature differs from the stored one, and takeFresh
        // reports a new build once.
        cache.get (layoutSignature (in), build);
        EXPECT_EQ (cache.buildCount(), 1);
        EXPECT_TRUE (cache.takeFresh());
        EXPECT_FALSE (cache.takeFresh());

        playTick = 200;
        cache.get (layoutSignature (in), build);
        EXPECT_EQ (cache.buildCount(), 1);

        in.width += 1;
        cache.get (layoutSignature (in), build);
        EXPECT_EQ (cache.buildCount(), 2);
        EXPECT_TRUE (cache.takeFresh());

        // With +1 only the key changes and with 0 only the note signature, so each field has to
        // alter the signature by itself.
        for (auto change : { +1, 0 })
        {
            auto other = in;
            other.keyParameter += change;
            other.noteSignature += (std::uint64_t) (1 - change);
            EXPECT_NE (layoutSignature (other), layoutSignature (in));
        }
    }

    TEST (ScoreLayoutHeader, ColumnsFollowTheClefAndSignatures)
    {
        FixedMetrics m;
        // Every glyph but the noteheads is one space wide in the fixed metrics.
        const auto c = scoreHeader (s, true, keySignature (10, 0), scoreMeter (1, 0, 0), m);
        EXPECT_FLOAT_EQ (c.leftMargin, 12.0f + 17.0f);
        EXPECT_FLOAT_EQ (c.clefX, 29.0f + 6.0f);
        EXPECT_FLOAT_EQ (c.keyX, 35.0f + 10.0f + 9.0f);
        EXPECT_FLOAT_EQ (c.keyStep, 11.5f);
        EXPECT_FLOAT_EQ (c.timeX, 54.0f + 23.0f + 7.0f);
        EXPECT_FLOAT_EQ (c.timeWidth, 10.0f);
        EXPECT_FLOAT_EQ (c.firstMusicStart, 84.0f + 10.0f + 14.0f);
        EXPECT_FLOAT_EQ (c.otherMusicStart, 54.0f + 23.0f + 13.0f);

        // Without accidentals the gap before the time signature falls away too, and its width
        // follows the wider number, the two digits of 12.
        const auto guitar = scoreHeader (s, false, keySignature (0, 0), scoreMeter (6, 0, 0), m);
        EXPECT_EQ (guitar.clef, glyphs::gClef8vb);
        EXPECT_FLOAT_EQ (guitar.timeX, guitar.keyX);
        EXPECT_FLOAT_EQ (guitar.timeWidth, 20.0f);   // "12"
        EXPECT_FLOAT_EQ (guitar.otherMusicStart, guitar.keyX + 6.0f);
    }
}
