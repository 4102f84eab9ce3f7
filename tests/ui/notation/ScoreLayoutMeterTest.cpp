/*
 * Checks the arithmetic that turns a meter choice and a chain of chord slots into ticks, 24 to the
 * quarter note. Slot lengths and play positions are counted in bars and multiplied by the ticks
 * per bar, so the meter is tested first and the chain totals, play position and chord spans build
 * on the same factor. Each test makes its own chain and shares nothing with the others.
 */
#include "ui/notation/engraving/engraving.h"

#include <gtest/gtest.h>

namespace
{
    using namespace notation;

    TEST (ScoreLayoutMeter, TicksBarsAndPrintedSignature)
    {
        struct Case
        {
            const char* name;
            int choice, hostN, hostD;
            int ticksPerBar, beatTicks, numerator, denominator;
        };

        // A bar has numerator * 96 / denominator ticks: 7/8 gives 84 and 1/32 gives 3, the
        // smallest length accepted. Host values that cannot be used come back as 4/4. The beat is
        // 36 ticks in the 3/8, 6/8 and 12/8 rows and 24 in the others.
        const Case cases[] = {
            { "4/4", 1, 0, 0, 96, 24, 4, 4 },
            { "6/8", 5, 0, 0, 72, 36, 6, 8 },
            { "12/8", 6, 0, 0, 144, 36, 12, 8 },
            { "choice beyond the table takes the last row", 9, 0, 0, 144, 36, 12, 8 },
            { "host 3/8", 0, 3, 8, 36, 36, 3, 8 },
            { "host 7/8 prints 7/8", 0, 7, 8, 84, 24, 7, 8 },
            { "host 2/2 prints 2/2", 0, 2, 2, 96, 24, 2, 2 },
            { "host 0/4", 0, 0, 4, 96, 24, 4, 4 },
            { "host 4/0", 0, 4, 0, 96, 24, 4, 4 },
            { "host 1/256 would give no ticks", 0, 1, 256, 96, 24, 4, 4 },
            { "host 1/64 gives fewer than 3 ticks", 0, 1, 64, 96, 24, 4, 4 },
            { "host 1/32 is writable", 0, 1, 32, 3, 24, 1, 32 },
            { "host 65/4 is out of range", 0, 65, 4, 96, 24, 4, 4 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto m = scoreMeter (c.choice, c.hostN, c.hostD);
            EXPECT_EQ (m.ticksPerBar, c.ticksPerBar);
            EXPECT_EQ (m.beatTicks, c.beatTicks);
            EXPECT_EQ (m.numerator, c.numerator);
            EXPECT_EQ (m.denominator, c.denominator);
            EXPECT_GE (m.ticksPerBar, 3);
        }
    }

    TEST (ScoreLayoutMeter, ChainTicks)
    {
        const auto four = scoreTicks (scoreMeter (1, 0, 0), 4.0);
        EXPECT_EQ (four.ticksPerBar, 96);
        EXPECT_EQ (four.totalTicks, 384);
        EXPECT_EQ (four.bars, 4);

        // 2.5 bars of 72 ticks are 180 ticks, and the begun third bar counts as a whole one.
        const auto partial = scoreTicks (scoreMeter (5, 0, 0), 2.5);
        EXPECT_EQ (partial.ticksPerBar, 72);
        EXPECT_EQ (partial.beatTicks, 36);
        EXPECT_EQ (partial.totalTicks, 180);
        EXPECT_EQ (partial.bars, 3);
    }

    TEST (ScoreLayoutMeter, FourOneBarSlots)
    {
        theory::Progression chain;
        // The slots keep their default length, which must be one bar for the total of 384.
        chain.count = 4;
        const auto ticks = scoreTicks (scoreMeter (1, 0, 0), chainBars (chain));
        EXPECT_EQ (ticks.ticksPerBar, 96);
        EXPECT_EQ (ticks.totalTicks, 384);
        EXPECT_EQ (ticks.bars, 4);
    }

    TEST (ScoreLayoutPlayPosition, WrapsIntoThePassAndFindsTheSlot)
    {
        theory::Progression chain;
        chain.count = 3;
        chain.slots[1].bars = 0.5;

        struct Case
        {
            double position;
            bool exportMode;
            bool playing;
            int tick, slot;
        };

        // The slots start at ticks 0, 96 and 144 of a 240-tick pass, and a start belongs to the
        // new slot, so 1.5 bars is slot 2. A position of 4.5 loses one pass of 2.5 bars and lands
        // on 2.0, tick 192. A negative position or export mode gives tick 0 and slot -1.
        const Case cases[] = {
            { -1.0, false, false, 0, -1 },
            { 0.0, false, true, 0, 0 },
            { 1.25, false, true, 120, 1 },
            { 1.5, false, true, 144, 2 },
            { 2.5 + 2.0, false, true, 192, 2 },     // the second pass
            { 1.0, true, false, 0, -1 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.position);
            const auto p = playPosition (c.position, chain, 96, c.exportMode);
            EXPECT_EQ (p.playing, c.playing);
            EXPECT_EQ (p.playTick, c.tick);
            EXPECT_EQ (p.slotInPlay, c.slot);
        }
    }

    TEST (ScoreLayoutChordSpans, RootLettersFromTheKeyInForce)
    {
        theory::Progression chain;
        chain.count = 3;
        chain.slots[0].degree = 0;          // B flat in B flat major
        chain.slots[1].degree = 3;          // E flat
        chain.slots[1].bars = 0.5;
        chain.slots[2].rest = true;

        // Letters count from C as 0, so B is 6 and E is 2, with -1 for a flat. The rest yields no
        // span, which leaves two for three slots.
        const auto spans = chordSpans (chain, 10, 0, 96);
        ASSERT_EQ (spans.size(), 2u);
        EXPECT_EQ (spans[0].startTick, 0);
        EXPECT_EQ (spans[0].endTick, 96);
        EXPECT_EQ (spans[0].rootLetter, 6);
        EXPECT_EQ (spans[0].rootAlteration, -1);
        EXPECT_EQ (spans[1].startTick, 96);
        EXPECT_EQ (spans[1].endTick, 144);
        EXPECT_EQ (spans[1].rootLetter, 2);
        EXPECT_EQ (spans[1].rootAlteration, -1);
    }
}
