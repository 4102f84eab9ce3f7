/*
 * Checks editing on the chord strip at two levels. Free functions for snapping, stepping,
 * dropping, previews and menu choices are called on chains built by hand. The StripView tests send
 * mouse, key and drop events to a real ProgressionView and read the outcome from its processor,
 * which holds the chain and the selection. copyProgression() returns a copy, so a chain fetched
 * before a gesture stays as it was and has to be fetched again to see the change. Presses must
 * come before drags, because the press decides which slot or edge the drag acts on.
 */
#include <ui/views/views.h>
#include <engine/engine.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    // Makes an event without a window or a real pointer. JUCE measures drag distance from the down
    // position, so a test sets the distance by choosing the two points. The component is both
    // target and originator, which keeps the positions local to it.
    juce::MouseEvent eventAt (juce::Component& component, juce::Point<float> position, juce::Point<float> down,
                              juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &component, &component, now, down, now, 1, position != down };
    }

    // Degrees run 0 to 6 and then repeat, so in chains of up to seven slots a degree tells where a
    // slot came from after a move.
    theory::Progression chainOf (int count)
    {
        theory::Progression chain;
        for (int i = 0; i < count; ++i)
            chain.slots[(size_t) i].degree = i % 7;
        chain.count = count;
        return chain;
    }

    //==============================================================================
    TEST (StripResize, SnapsToTheMetersStepsHalfAwayFromZero)
    {
        struct Case { double barsFromLeft; int beats; bool fine; double expected; };
        // The coarse step is one beat: 0.25 bar with four beats, 0.5 with two, 1/7 with seven.
        // 1.125 / 0.25 = 4.5 rounds up to 5 steps, 1.25 bars. The fine step in four beats is 1/16
        // bar: 1.04 * 16 = 16.64 gives 17, so 1.0625. Results never drop below one step, which is
        // why -3 gives 0.25, nor pass 16 bars.
        const Case cases[] {
            { 1.1, 4, false, 1.0 },     { 1.13, 4, false, 1.25 },   { 1.125, 4, false, 1.25 },
            { 0.375, 4, false, 0.5 },   { 1.03, 4, true, 1.0 },     { 1.04, 4, true, 1.0625 },
            { -3.0, 4, false, 0.25 },   { -3.0, 4, true, 0.0625 },  { 0.0, 4, false, 0.25 },
            { 40.0, 4, false, 16.0 },   { 1e30, 4, false, 16.0 },   { 1.3, 2, false, 1.5 },
            { 1.2, 2, false, 1.0 },     { 1.0 + 1.0 / 7.0, 7, false, 8.0 / 7.0 },
        };

        for (const auto& c : cases)
        {
            // With 100 px to a bar and the slot starting at x 8, the pointer for 1.125 bars is at
            // 120.5. A nonzero left shows that the start is subtracted before dividing.
            const auto px = 100.0, left = 8.0;
            const auto value = stripedit::resizedLength (left + c.barsFromLeft * px, left, px, c.beats, c.fine);
            // Has to stop the test, since the next line dereferences the optional.
            ASSERT_TRUE (value.has_value()) << c.barsFromLeft;
            EXPECT_NEAR (*value, c.expected, 1e-12) << c.barsFromLeft << " beats " << c.beats << " fine " << c.fine;
        }

        // The meters behind the steps: 6/8 has two beats a bar, the host's 7/8 seven.
        EXPECT_EQ (strip::meterInForce (5, 4, 4).beatsPerBar, 2);
        // A first argument of 0 follows the host's signature; 5 picks a meter of its own, and the
        // host's 4/4 is ignored.
        EXPECT_EQ (strip::meterInForce (0, 7, 8).beatsPerBar, 7);
    }

    TEST (StripResize, AScaleThatIsNotAPositiveNumberIgnoresTheGesture)
    {
        const auto nan = std::numeric_limits<double>::quiet_NaN();
        const auto inf = std::numeric_limits<double>::infinity();
        // An empty result means "leave the length alone". NaN compares false with everything, so a
        // check for px <= 0 alone would let it through, and infinity is positive but still no
        // usable scale.
        for (const auto px : { 0.0, -5.0, nan, inf })
            EXPECT_FALSE (stripedit::resizedLength (120.0, 8.0, px, 4, false).has_value()) << px;
        // The pointer position is checked too, not just the scale.
        EXPECT_FALSE (stripedit::resizedLength (nan, 8.0, 100.0, 4, false).has_value());
    }

    struct StripView : ::testing::Test
    {
        // Declared before the view, which refers to it: members are built in order and destroyed
        // in reverse, so the processor outlives the view.
        ChordPlayerProcessor processor;
        ProgressionView view { processor };

        void SetUp() override
        {
            // Slot rectangles are worked out from the view's size, so it is set before a test asks
            // for any.
            view.setSize (1128, 110);
            processor.replaceProgression (chainOf (4));
        }

        /** Presses slot i's right edge and drags it to x. */
        void resize (int i, float x, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
        {
            const auto chain = processor.copyProgression();
            const auto r = view.slotBounds (i, chain);
            // One pixel inside the right edge, so the press lands on slot i and not on its
            // neighbour.
            const juce::Point<float> edge (r.getRight() - 1.0f, r.getCentreY());
            // There is no mouseUp here; the gesture stays open so that tests can look at
            // resizeSlot and the frozen scale in the middle of it.
            view.mouseDown (eventAt (view, edge, edge, mods));
            view.mouseDrag (eventAt (view, { x, edge.y }, edge, mods));
        }
    };

    TEST_F (StripView, AnEdgeDragResizesWithTheScaleFrozen)
    {
        const auto before = processor.copyProgression();
        const auto r = view.slotBounds (1, before);
        // Slot 0 is one bar long, so its width is the number of pixels per bar.
        const auto px = view.slotBounds (0, before).getWidth();

        // 2.3 bars is 9.2 quarter-bar steps, which snaps to 9 steps or 2.25 bars.
        resize (1, r.getX() + 2.3f * px);
        ASSERT_EQ (view.resizeSlot, 1);
        EXPECT_DOUBLE_EQ (processor.copyProgression().slots[1].bars, 2.25);
        EXPECT_EQ (processor.getSelectedSlot(), 1);

        // The scale stays while the chain grows past the ruler: slot 2 starts where slot 1 now ends.
        const auto during = processor.copyProgression();
        EXPECT_FLOAT_EQ (view.frozenPxPerBar, px);
        EXPECT_NEAR (view.slotBounds (2, during).getX(), r.getX() + 2.25f * px, 1e-3);

        // Releasing ends the gesture wherever the pointer is, here away from the edge that was
        // pressed.
        view.mouseUp (eventAt (view, { 600.0f, 60.0f }, { 600.0f, 60.0f }));
        EXPECT_EQ (view.resizeSlot, -1);
    }

    TEST_F (StripView, AStripTooNarrowForAScaleIgnoresTheResize)
    {
        view.setSize (10, 110);
        const auto chain = processor.copyProgression();
        view.mouseDown (eventAt (view, { 8.0f, 60.0f }, { 8.0f, 60.0f }));
        // Proves that the press did start a resize. Without this, a press that missed the edge
        // would leave the lengths alone and the test would pass for the wrong reason.
        ASSERT_GE (view.resizeSlot, 0);
        view.mouseDrag (eventAt (view, { 9.5f, 60.0f }, { 8.0f, 60.0f }));

        const auto after = processor.copyProgression();
        for (int i = 0; i < after.count; ++i)
        {
            EXPECT_TRUE (std::isfinite (after.slots[(size_t) i].bars));
            // Exact equality is meant: the drag must not write a length at all, not even a rounded
            // one.
            EXPECT_EQ (after.slots[(size_t) i].bars, chain.slots[(size_t) i].bars);
        }
    }

    TEST_F (StripView, KeysSelectAllClearAndDelete)
    {
        const auto ctrl = juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0);
        const auto ctrlShift = juce::KeyPress ('A', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

        // 32 slots fill the mask completely. The usual (1u << count) - 1 cannot give this value,
        // as shifting a 32-bit number by 32 is undefined in C++.
        processor.replaceProgression (chainOf (32));
        EXPECT_TRUE (view.keyPressed (ctrl));
        EXPECT_EQ (processor.getSelectionMask(), 0xffffffffu);
        EXPECT_EQ (processor.getSelectedSlot(), 0);

        processor.replaceProgression (chainOf (5));
        EXPECT_TRUE (view.keyPressed (ctrlShift));
        // Five slots set the five lowest bits. The same chord of keys with Shift, arriving as a
        // capital A, counts as select all too.
        EXPECT_EQ (processor.getSelectionMask(), 0b11111u);

        EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_EQ (processor.getSelectionMask(), 0u);
        EXPECT_EQ (processor.getSelectedSlot(), -1);

        processor.setSelection (1, 0b110);
        // With Shift held the key is not consumed, and JUCE can offer it to other components; the
        // chain keeps its five slots.
        EXPECT_FALSE (view.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_EQ (processor.copyProgression().count, 5);
        // Mask 0b110 covers slots 1 and 2, so one key press removes both and 5 becomes 3.
        EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
        EXPECT_EQ (processor.copyProgression().count, 3);

        processor.replaceProgression (theory::Progression {});
        // The shortcut is consumed even on an empty chain, where the selection ends up as mask 0
        // and slot -1.
        EXPECT_TRUE (view.keyPressed (ctrl));
        EXPECT_EQ (processor.getSelectionMask(), 0u);
        EXPECT_EQ (processor.getSelectedSlot(), -1);

        EXPECT_FALSE (view.keyPressed (juce::KeyPress ('x')));
        EXPECT_FALSE (view.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));   // nothing to step to
    }

    TEST_F (StripView, ArrowsStepTheSelectionAndStopAtTheEnds)
    {
        const auto right = juce::KeyPress (juce::KeyPress::rightKey), left = juce::KeyPress (juce::KeyPress::leftKey);
        // A multiple selection with no single slot selected. Stepping right then goes to the first
        // slot and clears the mask.
        processor.setSelection (-1, 0b110);
        EXPECT_TRUE (view.keyPressed (right));
        EXPECT_EQ (processor.getSelectedSlot(), 0);
        EXPECT_EQ (processor.getSelectionMask(), 0u);
        // More steps than the four slots need, to show that the selection stops at index 3 and
        // does not wrap.
        for (int i = 0; i < 5; ++i)
            view.keyPressed (right);
        EXPECT_EQ (processor.getSelectedSlot(), 3);
        EXPECT_TRUE (view.keyPressed (left));
        EXPECT_EQ (processor.getSelectedSlot(), 2);

        // With nothing selected, left enters from the far end and right from the start.
        processor.setSelection (-1, 0);
        view.keyPressed (left);
        EXPECT_EQ (processor.getSelectedSlot(), 3);

        EXPECT_FALSE (view.keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
        // The arguments are count, current slot and direction. A count of 0 gives -1 whatever the
        // current slot is.
        EXPECT_EQ (stripedit::stepSelection (4, 0, -1), 0);
        EXPECT_EQ (stripedit::stepSelection (0, 2, 1), -1);
    }

    TEST_F (StripView, ADragStartsOnlyAfterSixPixels)
    {
        const auto chain = processor.copyProgression();
        // The centre is well away from the edges, so the press picks the slot up and does not
        // start a resize.
        const auto centre = view.slotBounds (1, chain).getCentre();
        view.mouseDown (eventAt (view, centre, centre));
        ASSERT_EQ (view.pressedSlot, 1);

        // The threshold includes its own value: 5 px is still a press, 6 px starts the drag.
        view.mouseDrag (eventAt (view, centre.translated (5.0f, 0.0f), centre));
        EXPECT_FALSE (view.dragStarted);
        view.mouseDrag (eventAt (view, centre.translated (6.0f, 0.0f), centre));
        EXPECT_TRUE (view.dragStarted);   // tried once per press, here without a container
    }

    //==============================================================================
    TEST (StripDrops, PositionsSplitEachSlotAtTwentyTwoAndSeventyEightPercent)
    {
        const auto chain = chainOf (3);
        const auto g = strip::geometry (1128, 110, chain);
        const auto r = strip::slotBounds (g, chain, 1);
        // Turns a share of slot 1's width into an x position for dropPosition().
        const auto at = [&] (float share) { return stripedit::dropPosition (g, chain, r.getX() + share * r.getWidth()); };

        // The index means two things. With onSlot true it is the slot dropped on; with onSlot
        // false it is the gap before that index. The left part of slot 1 therefore gives 1 and the
        // right part gives 2. The limits 0.22 and 0.78 themselves belong to the slot.
        EXPECT_EQ (at (0.21f).index, 1);
        EXPECT_FALSE (at (0.21f).onSlot);
        EXPECT_EQ (at (0.22f).index, 1);
        EXPECT_TRUE (at (0.22f).onSlot);
        EXPECT_TRUE (at (0.78f).onSlot);
        EXPECT_EQ (at (0.79f).index, 2);
        EXPECT_FALSE (at (0.79f).onSlot);

        EXPECT_EQ (stripedit::dropPosition (g, chain, 2.0f).index, 0);
        // Beyond the last slot the index equals the count, 3, which appends.
        EXPECT_EQ (stripedit::dropPosition (g, chain, 1100.0f).index, 3);
        EXPECT_EQ (stripedit::dropPosition (g, theory::Progression {}, 300.0f).index, 0);
    }

    TEST (StripDrops, ChordPayloadsInsertOrReplace)
    {
        auto chain = chainOf (3);
        // In the payload the first number marks a chromatic chord, and the fourth, fifth and sixth
        // are root, quality and bass, as the checks below show.
        const auto dominant = dragdesc::read ("chord:1,0,0,5,7,-1,0");
        ASSERT_EQ (dominant.kind, dragdesc::Kind::chord);

        EXPECT_EQ (stripedit::dropChord (chain, dominant.slot, { 1, false }), 1);
        ASSERT_EQ (chain.count, 4);
        const auto& inserted = chain.slots[1];
        EXPECT_TRUE (inserted.chromatic);
        EXPECT_EQ (inserted.rootSemi, 5);
        EXPECT_EQ (inserted.quality, 7);
        EXPECT_EQ (inserted.bassSemi, -1);
        EXPECT_DOUBLE_EQ (inserted.bars, 1.0);
        EXPECT_EQ (theory::qualities[inserted.quality].suffix, juce::String ("7"));

        // Two more numbers may follow with a key and a mode. The key is folded: 14 becomes 2.
        const auto keyed = dragdesc::read ("chord:0,3,0,0,0,-1,0,14,1");
        EXPECT_EQ (keyed.slot.keyTo, 2);
        EXPECT_EQ (keyed.slot.keyMode, 1);

        // Onto a slot with a key change: the change goes with the slot, the length stays.
        chain.slots[2].keyTo = 7;
        chain.slots[2].bars = 2.5;
        EXPECT_EQ (stripedit::dropChord (chain, dominant.slot, { 2, true }), 2);
        EXPECT_EQ (chain.count, 4);
        EXPECT_EQ (chain.slots[2].keyTo, -1);
        EXPECT_DOUBLE_EQ (chain.slots[2].bars, 2.5);

        auto full = chainOf (32);
        // A full chain cannot grow. The position, 40, is brought back to the last index, 31, and
        // the count stays at 32.
        EXPECT_EQ (stripedit::dropChord (full, dominant.slot, { 40, false }), 31);
        EXPECT_EQ (full.count, 32);
    }

    TEST (StripDrops, OneSlotSwapsOrMoves)
    {
        auto chain = chainOf (5);
        // Dropping on a slot swaps the two; dropping in a gap moves the slot and shifts those
        // between.
        EXPECT_EQ (stripedit::dropSlot (chain, 1, { 3, true }), 3);
        EXPECT_EQ (chain.slots[1].degree, 3);
        EXPECT_EQ (chain.slots[3].degree, 1);

        chain = chainOf (5);
        // The gap before slot 3 becomes index 2 once slot 0 is taken out from in front of it.
        // Moving left, as slot 4 to gap 0 below, needs no such correction.
        EXPECT_EQ (stripedit::dropSlot (chain, 0, { 3, false }), 2);
        EXPECT_EQ (chain.slots[2].degree, 0);
        EXPECT_EQ (stripedit::dropSlot (chain, 4, { 0, false }), 0);
        EXPECT_EQ (chain.slots[0].degree, 4);
        EXPECT_EQ (stripedit::dropSlot (chain, 2, { 2, true }), 2);

        // A source index outside the chain gives an empty result, so the caller can tell it from a
        // drop that leaves the slot in place.
        EXPECT_FALSE (stripedit::dropSlot (chain, 9, { 1, false }).has_value());
        EXPECT_FALSE (stripedit::dropSlot (chain, -1, { 1, true }).has_value());

        // Onto its own zone: it stays in place, but its key change passes to the next slot.
        chain = chainOf (4);
        chain.slots[1].keyTo = 5;
        EXPECT_EQ (stripedit::dropSlot (chain, 1, { 2, false }), 1);
        EXPECT_EQ (chain.slots[1].degree, 1);
        EXPECT_EQ (chain.slots[1].keyTo, -1);
        EXPECT_EQ (chain.slots[2].keyTo, 5);
    }

    TEST (StripDrops, ASelectionMovesAsOneBlock)
    {
        auto chain = chainOf (6);
        // Mask 10 is 0b1010, slots 1 and 3, dropped in the gap before slot 5. Both come from in
        // front of that gap, so the block starts at 5 - 2 = 3. It fills slots 3 and 4, which is
        // mask 0b11000 or 24.
        const auto moved = stripedit::dropSlots (chain, 10, 5);
        ASSERT_TRUE (moved.has_value());
        EXPECT_EQ (moved->slot, 3);
        EXPECT_EQ (moved->mask, 24u);
        const int degrees[] { 0, 2, 4, 1, 3, 5 };
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (chain.slots[(size_t) i].degree, degrees[i]) << i;

        // Bits past the chain are ignored; a mask of nothing moves nothing.
        EXPECT_FALSE (stripedit::dropSlots (chain, 0xffffffc0u, 0).has_value());
        EXPECT_EQ (chain.count, 6);

        auto full = chainOf (32);
        // With every slot in the block nothing is left to move around it, and the returned mask
        // again has all 32 bits set.
        const auto all = stripedit::dropSlots (full, 0xffffffffu, 0);
        ASSERT_TRUE (all.has_value());
        EXPECT_EQ (full.count, 32);
        EXPECT_EQ (all->mask, 0xffffffffu);
    }

    TEST (StripDrops, SelectAll)
    {
        EXPECT_EQ (stripedit::selectAll (32).mask, 0xffffffffu);
        EXPECT_EQ (stripedit::selectAll (3).mask, 7u);
        EXPECT_EQ (stripedit::selectAll (3).slot, 0);
        EXPECT_EQ (stripedit::selectAll (0).mask, 0u);
        // No slots means no current slot either, hence -1 and not 0.
        EXPECT_EQ (stripedit::selectAll (0).slot, -1);
    }

    // A parent that JUCE accepts as a drag container; both behaviours come from the base classes.
    struct Container : juce::Component, juce::DragAndDropContainer
    {
    };

    TEST_F (StripView, ADroppedPayloadChangesTheChainAndTheSelection)
    {
        processor.replaceProgression (chainOf (6));
        Container container;
        container.setSize (1128, 110);
        // addAndMakeVisible() does not take ownership. The container goes out of scope before the
        // fixture's view and only detaches it.
        container.addAndMakeVisible (view);

        const auto chain = processor.copyProgression();
        // One pixel into slot 5 falls in its left part, so the drop goes to the gap before it.
        const auto between = juce::Point<int> ((int) view.slotBounds (5, chain).getX() + 1, 60);
        processor.setSelection (1, 10);
        // The same move as dropSlots (chain, 10, 5), now through the view, so slot 3 and mask 24
        // must come back as the new selection.
        view.itemDropped ({ juce::var (dragdesc::slotsText (10)), &view, between });
        EXPECT_EQ (processor.getSelectedSlot(), 3);
        EXPECT_EQ (processor.getSelectionMask(), 24u);
        // The drop marker has to be cleared, or the strip would go on showing an insertion point
        // after the drop.
        EXPECT_EQ (view.dropIndex, -1);

        processor.setSelection (0, 0b11);
        // At x 2 the chord goes in at index 0. It becomes the selected slot and the two-slot mask
        // is dropped, since its bits would now point at shifted slots.
        view.itemDropped ({ juce::var ("chord:1,0,0,5,7,-1,0"), &view, juce::Point<int> (2, 60) });
        EXPECT_EQ (processor.copyProgression().count, 7);
        EXPECT_EQ (processor.getSelectedSlot(), 0);
        EXPECT_EQ (processor.getSelectionMask(), 0u);
    }

    //==============================================================================
    TEST (ChordPreview, StampsTheKeyInForceWhereTheSlotStands)
    {
        auto chain = chainOf (4);
        chain.slots[2].keyTo = 7;
        chain.slots[2].keyMode = 1;

        // A previewed slot is played apart from its chain, so it must carry the key that its place
        // implies. Slot 1 stands before the change and gets 0 in major; slot 3 comes after and
        // gets 7 in minor, though it has no key change of its own.
        const auto before = chordpreview::ofChainSlot (chain, 1, 2, 0);
        EXPECT_EQ (before.keyTo, 0);
        EXPECT_EQ (before.keyMode, 0);

        const auto after = chordpreview::ofChainSlot (chain, 3, 2, 0);
        EXPECT_EQ (after.keyTo, 7);
        EXPECT_EQ (after.keyMode, 1);
        EXPECT_EQ (after.degree, 3);

        // 1 - 3 = -2, folded into 0..11 as 10.
        EXPECT_EQ (chordpreview::inKey ({}, 1, 0, 3).keyTo, 10);
    }
}

namespace
{
    /** Every slot-menu action that the chooser's own tests leave out, on C major I vi IV V. */
    struct SlotMenuAction : ::testing::Test
    {
        theory::Progression chain;

        void SetUp() override
        {
            const int degrees[] { 0, 5, 3, 4 };
            // Clears the whole chain because tests also call SetUp() partway through, and key
            // changes or bass notes from earlier steps must not stay behind.
            chain = {};
            chain.count = 4;
            for (int i = 0; i < 4; ++i)
                chain.slots[(size_t) i].degree = degrees[i];
        }

        // Builds the menu context from the chain as it is now. Choices insert, move and delete
        // slots, so a context kept from an earlier call could describe a different slot.
        stripmenu::Outcome choose (int index, int id)
        {
            return stripmenu::applySlotChoice (chain, stripmenu::makeSlotContext (chain, index, 0, 0, 4, true, 0.0f), id);
        }

        // The root that sounds, read from C major. Degrees alone do not show it once a key change
        // is in force.
        int rootAt (int index) { return chain.chordAt (index, 0, 0).root; }
    };

    TEST_F (SlotMenuAction, MovesRestsAndBass)
    {
        // 501 moves the slot one place left and 502 one place right; the returned selection
        // follows the moved F.
        EXPECT_EQ (choose (2, 501).selected, 1);
        EXPECT_EQ (chain.slots[1].degree, 3);
        EXPECT_EQ (choose (1, 502).selected, 2);
        EXPECT_EQ (chain.slots[2].degree, 3);
        // 507 puts a one-bar rest after the slot and selects it.
        EXPECT_EQ (choose (0, 507).selected, 1);
        EXPECT_TRUE (chain.slots[1].rest);
        EXPECT_DOUBLE_EQ (chain.slots[1].bars, 1.0);
        EXPECT_EQ (chain.count, 5);

        const auto bass = choose (0, 605);
        // A new bass note asks for the chord to be heard; the length choice 405 below does not.
        EXPECT_TRUE (bass.audition);
        EXPECT_EQ (chain.slots[0].bassSemi, 4);
        choose (0, 600);
        EXPECT_EQ (chain.slots[0].bassSemi, -1);

        EXPECT_FALSE (choose (0, 405).audition);
        EXPECT_DOUBLE_EQ (chain.slots[0].bars, 1.0);
        choose (0, 401);
        EXPECT_NEAR (chain.slots[0].bars, 1.0 / 3.0, 1e-12);
        // 504 deletes the slot, taking the count from 5 back to 4, and leaves nothing selected.
        EXPECT_EQ (choose (0, 504).selected, -1);
        EXPECT_EQ (chain.count, 4);
    }

    TEST_F (SlotMenuAction, KeyChangesSoundTheSameAndLiftsSoundHigher)
    {
        // Key grid: E minor from slot 2 on (id 1000 + 12 * 1 + 4); the chords keep sounding as before.
        choose (2, 1000 + 12 + 4);
        EXPECT_EQ (chain.slots[2].keyTo, 4);
        EXPECT_EQ (chain.slots[2].keyMode, 1);
        // F keeps root 5 although its slot now reads in E minor, so the degree must have been
        // respelled.
        EXPECT_EQ (rootAt (2), 5);
        EXPECT_EQ (rootAt (3), 7);

        // Removing it respells them back into C.
        choose (2, 1200);
        EXPECT_EQ (chain.slots[2].keyTo, -1);
        EXPECT_EQ (chain.slots[2].degree, 3);
        EXPECT_EQ (rootAt (3), 7);

        // A lift by a whole step: no respelling, so everything from the slot on sounds two semitones higher.
        EXPECT_EQ (choose (2, 1302).selected, 2);
        EXPECT_EQ (chain.slots[2].keyTo, 2);
        // Still degree 3, but read from a tonic two semitones up: F at 5 becomes G at 7, and G
        // becomes A at 9.
        EXPECT_EQ (rootAt (2), 7);
        EXPECT_EQ (rootAt (3), 9);

        // Up a half step with a dominant before it: Ab7 before slot 3, which stays selected one place on.
        SetUp();
        // In the lift ids used here the last digit is the number of semitones: 1302 and 1312 lift
        // by two, 1311 by one.
        const auto lifted = choose (3, 1311);
        EXPECT_EQ (chain.count, 5);
        EXPECT_EQ (lifted.selected, 4);
        EXPECT_TRUE (chain.slots[3].chromatic);
        // The new tonic is 1, and its dominant lies at 1 + 7 = 8.
        EXPECT_EQ (chain.chordAt (3, 0, 0).root, 8);
        EXPECT_EQ (chain.slots[4].keyTo, 1);

        // On the first slot the dominant has nowhere to go.
        SetUp();
        EXPECT_EQ (choose (0, 1312).selected, 0);
        EXPECT_EQ (chain.count, 4);
        // The lift itself still happens; only the extra chord is left out.
        EXPECT_EQ (chain.slots[0].keyTo, 2);

        // An approach selects the first chord it inserted.
        SetUp();
        const auto approach = choose (2, 1400);
        EXPECT_GE (approach.selected, 0);
        // Only a lower bound, so the test does not depend on how many chords the approach consists
        // of.
        EXPECT_GT (chain.count, 4);
    }
}
