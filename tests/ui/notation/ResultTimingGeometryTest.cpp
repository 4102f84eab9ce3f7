/*
 * Checks the timing rules behind the result view: the meter shown, the slot and pass for a
 * position, and the decisions to render or repaint. Meters are measured in quarter notes, chains
 * and slots in bars. Signatures reduce a set of notes to one value, so that a change can be found
 * by comparing two numbers.
 */
#include "ui/notation/ResultTiming.h"

#include <gtest/gtest.h>

namespace
{
    // count doubles as the next free index, so the list has to fit into slots.
    theory::Progression chainOfLengths (std::initializer_list<double> lengths)
    {
        theory::Progression chain;

        for (double bars : lengths)
            chain.slots[(size_t) chain.count++].bars = bars;

        return chain;
    }
}

TEST (ResultTimingGeometry, MeterFromTheChoiceOrTheHost)
{
    struct Case { int choice, num, den; double bar, beat; int beats; };
    // Bar and beat are in quarter notes: 6/8 is 6 * 4 / 8 = 3.0 with dotted beats of 1.5, hence 2
    // beats. Choice 0 takes the host's signature.
    const Case cases[] = {
        { 1, 7, 8, 4.0, 1.0, 4 },   // a fixed choice ignores the host
        { 5, 4, 4, 3.0, 1.5, 2 },   // 6/8
        { 9, 4, 4, 6.0, 1.5, 4 },   // past the table: the last row, 12/8
        { 0, 6, 8, 3.0, 1.5, 2 },   // host 6/8 is compound
        { 0, 7, 8, 3.5, 0.5, 7 },   // host 7/8 counts eighths
        { 0, 3, 4, 3.0, 1.0, 3 },
        { 0, 0, 4, 4.0, 1.0, 4 },   // a broken host signature falls back to 4/4
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.choice << " " << c.num << "/" << c.den);
        const auto meter = result::viewMeter (c.choice, c.num, c.den);
        EXPECT_DOUBLE_EQ (meter.bar, c.bar);
        EXPECT_DOUBLE_EQ (meter.beat, c.beat);
        EXPECT_EQ (meter.beatsPerBar, c.beats);
    }
}

TEST (ResultTimingGeometry, CurrentSlotAndPassFollowThePosition)
{
    // The slots start at 0, 1 and 1.5 and the chain repeats after 4 bars, so 5.2 is read as 1.2,
    // in slot 1.
    const auto chain = chainOfLengths ({ 1.0, 0.5, 2.5 });
    EXPECT_DOUBLE_EQ (result::chainLength (chain), 4.0);
    EXPECT_DOUBLE_EQ (result::slotStart (chain, 2), 1.5);

    EXPECT_EQ (result::currentSlot (chain, 0.0), 0);
    EXPECT_EQ (result::currentSlot (chain, 1.0), 1);   // a slot starts exactly at its boundary
    EXPECT_EQ (result::currentSlot (chain, 1.49), 1);
    EXPECT_EQ (result::currentSlot (chain, 5.2), 1);   // the second pass
    EXPECT_EQ (result::currentSlot (theory::Progression {}, 3.0), 0);

    // Passes count from 0: 9 / 4 = 2.25 is pass 2. A negative third argument or a chain length of
    // zero gives -1.
    EXPECT_DOUBLE_EQ (result::passNumber (9.0, 4.0, 1.0), 2.0);
    EXPECT_DOUBLE_EQ (result::passNumber (7.9999999999, 4.0, 3.9999999999), 2.0); // rounding at a pass boundary
    EXPECT_DOUBLE_EQ (result::passNumber (9.0, 4.0, -1.0), -1.0);
    EXPECT_DOUBLE_EQ (result::passNumber (9.0, 0.0, 1.0), -1.0);
}

TEST (ResultTimingGeometry, SignaturesTellChangedNotesApart)
{
    std::vector<ShownNote> notes { { 0.0, 1.0, 60, 0, 0 }, { 0.0, 1.0, 36, 1, 0 } };
    const auto base = result::notesSignature (notes);
    EXPECT_EQ (result::notesSignature (notes), base);

    auto moved = notes;
    moved[1].end = 0.999;
    EXPECT_NE (result::notesSignature (moved), base);

    auto melody = notes;
    melody[0].melody = 1;
    EXPECT_NE (result::notesSignature (melody), base);

    EXPECT_NE (result::notesSignature ({}), result::notesSignature ({ ShownNote {} }));

    EXPECT_EQ (result::soundingSignature (0, 0, 0, 0, -1), 1);
    EXPECT_NE (result::soundingSignature (1, 0, 0, 0, 0), result::soundingSignature (0, 0, 0, 0, 0));
}

TEST (ResultTimingGeometry, TicksRefreshAndRepaintOnlyWhenDue)
{
    EXPECT_FALSE (result::refreshDue (1300, 1000, 2.0, 2.0));
    EXPECT_TRUE (result::refreshDue (1301, 1000, 2.0, 2.0));
    EXPECT_TRUE (result::refreshDue (1010, 1000, 3.0, 2.0));        // a new pass at once
    // Unsigned subtraction gives 5 - 0xFFFFFE00 = 517 ms, more than the 300 that have to be
    // exceeded.
    EXPECT_TRUE (result::refreshDue (5, 0xFFFFFE00u, 2.0, 2.0));     // across the counter's wrap-around
    // Neither the 100 ms nor the unchanged pass makes this due; the last time of 0 does, as the
    // stale mark.
    EXPECT_TRUE (result::refreshDue (100, 0, -1.0, -1.0));           // marked stale, even early after start-up
    // A repaint falls due after more than 400 ms. The cases at 1 ms isolate one change each: the
    // position, the signature, then the flag.
    EXPECT_FALSE (result::repaintDue (false, 1.0, 1.0, 5, 5, 1400, 1000));
    EXPECT_TRUE (result::repaintDue (false, 1.0, 1.0, 5, 5, 1401, 1000));
    EXPECT_TRUE (result::repaintDue (false, 1.1, 1.0, 5, 5, 1001, 1000));
    EXPECT_TRUE (result::repaintDue (false, 1.0, 1.0, 6, 5, 1001, 1000));
    EXPECT_TRUE (result::repaintDue (true, 1.0, 1.0, 5, 5, 1001, 1000));
}
