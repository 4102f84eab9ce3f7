/*
 * Drives the palette and the progression strip through their mouse, drag and menu handlers and
 * checks what reaches the processor or the callbacks. Events are made by eventAt and passed
 * straight to the handlers, so a test has to supply the press, drag and release in the order a
 * user would cause them. Palette tests watch the slots handed to onAdd; strip tests load a chain
 * with fill, act on the view, then read the chain and selection back from the processor. The last
 * tests paint into off-screen images at awkward sizes, where finishing without a crash is the main
 * result.
 */
#include <ui/views/views.h>
#include <engine/engine.h>

#include <gtest/gtest.h>

namespace
{
    // The press position is separate from the current one because drag distance is measured
    // between the two. An event counts as dragged as soon as they differ, so a plain press must
    // pass the same point twice.
    juce::MouseEvent eventAt (juce::Component& component, juce::Point<float> position, juce::Point<float> down,
                              juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &component, &component, now, down, now, clicks, position != down };
    }

    juce::MouseEvent eventAt (juce::Component& component, juce::Point<float> position)
    {
        return eventAt (component, position, position);
    }

    // Dragging in JUCE looks for a DragAndDropContainer among the parents of the source, so the
    // palette needs a parent of this type for a drag to begin.
    struct Container : juce::Component, juce::DragAndDropContainer
    {
    };

    /** The palette with its per-press drag flag in view. */
    struct TestPalette : PaletteView
    {
        using PaletteView::PaletteView;
        bool dragTried() const { return dragStarted; }
    };

    // Member order matters: the palette is declared after the processor it refers to and the
    // container it sits in, so it is destroyed before both. Slots passed to onAdd collect in
    // added, in order.
    struct PaletteFixture : ::testing::Test
    {
        ChordPlayerProcessor processor;
        Container container;
        TestPalette palette { processor };
        std::vector<theory::Slot> added;

        void SetUp() override
        {
            container.setSize (1120, 284);
            palette.setBounds (0, 0, 1120, 284);
            container.addAndMakeVisible (palette);
            palette.onAdd = [this] (const theory::Slot& slot) { added.push_back (slot); };
        }

        // Drops the slot and area that chordAt fills in, for tests that only ask whether a point
        // belongs to a chord.
        bool hits (int x, int y)
        {
            theory::Slot slot;
            juce::Rectangle<int> area;
            return palette.chordAt ({ x, y }, slot, area);
        }
    };

    TEST_F (PaletteFixture, CellsAreLaidOutOnTheGrid)
    {
        // The cells start at x 95, leaving the space on the left to the row labels.
        EXPECT_EQ (PaletteView::cellBounds (1120, 284, 0, 0), juce::Rectangle<int> (95, 3, 141, 51));

        theory::Slot slot;
        juce::Rectangle<int> area;
        // The row is not the chord type: row 1 gives type 0, while row 4 gives type 4.
        ASSERT_TRUE (palette.chordAt ({ 100, 70 }, slot, area));     // row 1: triads
        EXPECT_EQ (slot.degree, 0);
        EXPECT_EQ (slot.type, 0);
        EXPECT_EQ (slot.bars, 1.0);
        ASSERT_TRUE (palette.chordAt ({ 1100, 270 }, slot, area));   // row 4, degree 6: ninths
        EXPECT_EQ (slot.degree, 6);
        EXPECT_EQ (slot.type, 4);
    }

    TEST_F (PaletteFixture, EmptySusCellsAndGapsIgnoreThePointer)
    {
        struct Cell { int degree, row; bool exists; };
        for (const auto& c : { Cell { 2, 0, false }, Cell { 6, 0, false }, Cell { 3, 2, false }, Cell { 6, 2, false },
                               Cell { 1, 0, true }, Cell { 4, 2, true }, Cell { 6, 4, true } })
        {
            // cellBounds returns a rectangle for an empty cell too, so the centre is well defined
            // and the refusal has to come from chordAt.
            const auto centre = PaletteView::cellBounds (1120, 284, c.degree, c.row).getCentre();
            EXPECT_EQ (hits (centre.x, centre.y), c.exists) << c.degree << " " << c.row;
        }

        // The 6 px between cells (x 236..241 between degrees 0 and 1) and the label column hit nothing.
        for (int x = 236; x < 242; ++x)
            EXPECT_FALSE (hits (x, 80)) << x;
        // Degree 0 covers x 95 to 235, since 95 + 141 = 236 is already outside, and degree 1
        // begins at 242.
        EXPECT_TRUE (hits (235, 80));
        EXPECT_TRUE (hits (242, 80));
        EXPECT_FALSE (hits (40, 80));
        EXPECT_FALSE (hits (100, 55));   // between rows 0 and 1

        palette.mouseDoubleClick (eventAt (palette, PaletteView::cellBounds (1120, 284, 2, 0).getCentre().toFloat()));
        EXPECT_TRUE (added.empty());
    }

    TEST_F (PaletteFixture, PlusAppendsAtOnceAndStartsNoDrag)
    {
        // The button of degree 4 in row 3. A press here adds at once, without waiting for the
        // release.
        const auto plus = PaletteView::plusBounds (PaletteView::cellBounds (1120, 284, 4, 3)).getCentre().toFloat();
        palette.mouseDown (eventAt (palette, plus));
        ASSERT_EQ (added.size(), 1u);
        EXPECT_EQ (added[0].degree, 4);
        EXPECT_EQ (added[0].type, 3);

        // Moves 20 px, far beyond the drag threshold, so only the press on the button can be what
        // prevents the drag.
        palette.mouseDrag (eventAt (palette, plus + juce::Point<float> (20.0f, 0.0f), plus));
        EXPECT_FALSE (palette.dragTried());

        // A double click on "+": each press adds, the double click itself adds nothing more.
        palette.mouseDown (eventAt (palette, plus));
        // JUCE reports a double click after two ordinary presses. Both have already added a slot
        // by then, so adding here as well would give three.
        palette.mouseDoubleClick (eventAt (palette, plus, plus, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 2));
        EXPECT_EQ (added.size(), 2u);

        // Elsewhere in the cell a double click adds once.
        const auto body = PaletteView::cellBounds (1120, 284, 1, 1).getCentre().toFloat();
        // No press is sent first, so the one new slot comes from the double click alone.
        palette.mouseDoubleClick (eventAt (palette, body, body, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 2));
        ASSERT_EQ (added.size(), 3u);
        EXPECT_EQ (added[2].degree, 1);
    }

    TEST_F (PaletteFixture, DragStartsAtFivePixels)
    {
        const auto body = PaletteView::cellBounds (1120, 284, 1, 1).getCentre().toFloat();
        palette.mouseDown (eventAt (palette, body));
        // Distance is measured in a straight line from the press: 4 px here, about 3.9 px next,
        // then (3, 4), which is exactly 5 and already enough.
        palette.mouseDrag (eventAt (palette, body + juce::Point<float> (4.0f, 0.0f), body));
        palette.mouseDrag (eventAt (palette, body + juce::Point<float> (3.0f, 2.5f), body));   // 3.9 px
        EXPECT_FALSE (palette.dragTried());
        palette.mouseDrag (eventAt (palette, body + juce::Point<float> (3.0f, 4.0f), body));
        EXPECT_TRUE (palette.dragTried());

        // The next press starts over; a press off any chord can never drag.
        palette.mouseDown (eventAt (palette, { 40.0f, 40.0f }));
        palette.mouseDrag (eventAt (palette, { 90.0f, 40.0f }, { 40.0f, 40.0f }));
        EXPECT_FALSE (palette.dragTried());
    }

    //==============================================================================
    struct StripFixture : ::testing::Test
    {
        ChordPlayerProcessor processor;
        ProgressionView view { processor };

        void SetUp() override
        {
            view.setSize (1128, 110);
        }

        // Gives slot i the degree i % 7, which lets a test recognise a slot after others before it
        // are removed.
        void fill (int count)
        {
            theory::Progression chain;
            for (int i = 0; i < count; ++i)
                chain.slots[(size_t) i].degree = i % 7;
            chain.count = count;
            processor.replaceProgression (chain);
        }
    };

    TEST_F (StripFixture, DeleteSelectedKeepsThePlace)
    {
        fill (6);
        // The mask has one bit per slot: 0b1100 selects slots 2 and 3, with 2 as the main one.
        processor.setSelection (2, 0b1100);
        view.deleteSelected();
        const auto chain = processor.copyProgression();
        EXPECT_EQ (chain.count, 4);
        // Former slot 4 has moved down to index 2, and the selection stays at that index, now on a
        // different chord.
        EXPECT_EQ (chain.slots[2].degree, 4);
        EXPECT_EQ (processor.getSelectedSlot(), 2);
        EXPECT_EQ (processor.getSelectionMask(), 0u);

        processor.setSelection (0, 0b1111);
        view.deleteSelected();
        EXPECT_EQ (processor.copyProgression().count, 0);
        // With nothing left to select, the index becomes -1.
        EXPECT_EQ (processor.getSelectedSlot(), -1);
    }

    TEST_F (StripFixture, DeletedKeyChangesMoveOnUnlessTheNextHasItsOwn)
    {
        fill (5);
        auto chain = processor.copyProgression();
        chain.slots[1].keyTo = 5;
        chain.slots[3].keyTo = 2;
        chain.slots[4].keyTo = 7;
        processor.replaceProgression (chain);

        // A mask of 0 means no group, so only slot 1 is deleted. Its key change passes to the slot
        // that follows; otherwise the rest of the chain would fall back to the earlier key.
        processor.setSelection (1, 0);
        view.deleteSelected();
        chain = processor.copyProgression();
        EXPECT_EQ (chain.slots[1].keyTo, 5);   // the former slot 2

        processor.setSelection (2, 0);          // the former slot 3, followed by one with its own change
        view.deleteSelected();
        chain = processor.copyProgression();
        EXPECT_EQ (chain.count, 3);
        // Key 2 of the deleted slot is dropped, because overwriting the 7 would change the key of
        // a slot that sets its own.
        EXPECT_EQ (chain.slots[2].keyTo, 7);
    }

    TEST_F (StripFixture, PressesSelectToggleAndBand)
    {
        fill (4);
        const auto chain = processor.copyProgression();
        // Positions are asked from the view instead of written as pixels, so they follow the
        // current scale. The chain was copied once, which holds because these presses change only
        // the selection.
        const auto middle = [&] (int i) { return view.slotBounds (i, chain).getCentre(); };

        view.mouseDown (eventAt (view, middle (1)));
        EXPECT_EQ (processor.getSelectedSlot(), 1);
        EXPECT_EQ (view.pressedSlot, 1);

        const juce::ModifierKeys shift (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
        view.mouseDown (eventAt (view, middle (3), middle (3), shift));
        EXPECT_EQ (processor.getSelectedSlot(), 3);
        // Shift adds slot 3 to slot 1, which the plain press had selected: bits 1 and 3 give
        // 0b1010.
        EXPECT_EQ (processor.getSelectionMask(), 0b1010u);
        EXPECT_EQ (view.selectedSlots(), juce::Array<int> ({ 1, 3 }));

        // Pressing a selected slot again with shift takes it out. After both are gone, the main
        // selection is -1 as well.
        view.mouseDown (eventAt (view, middle (3), middle (3), shift));
        view.mouseDown (eventAt (view, middle (1), middle (1), shift));
        EXPECT_EQ (processor.getSelectedSlot(), -1);
        EXPECT_TRUE (view.selectedSlots().isEmpty());

        // A band from the empty ruler over slots 0 and 1.
        const juce::Point<float> start (10.0f, 5.0f);
        view.mouseDown (eventAt (view, start));
        EXPECT_TRUE (view.bandActive);
        // The band spans the press point and the current one. It starts in the ruler at x 10 and
        // ends in the middle of slot 1, so it touches slots 0 and 1 but not 2.
        view.mouseDrag (eventAt (view, middle (1), start));
        EXPECT_EQ (view.selectedSlots(), juce::Array<int> ({ 0, 1 }));
        view.mouseUp (eventAt (view, middle (1), start));
        EXPECT_FALSE (view.bandActive);
    }

    TEST_F (StripFixture, AnEdgePressStartsAResizeAndAnInvisibleButtonIsNotHit)
    {
        fill (2);
        const auto chain = processor.copyProgression();
        const auto r = view.slotBounds (0, chain);
        // Three pixels past the right side of slot 0 is already over slot 1, yet the edge takes
        // precedence, so slot 0 is resized and selected.
        view.mouseDown (eventAt (view, { r.getRight() + 3.0f, r.getCentreY() }));
        EXPECT_EQ (view.resizeSlot, 0);
        EXPECT_EQ (processor.getSelectedSlot(), 0);
        view.mouseUp (eventAt (view, { r.getRight() + 3.0f, r.getCentreY() }));
        EXPECT_EQ (view.resizeSlot, -1);

        // A 52 px slot: the delete button is not drawn, so the press selects the slot instead of deleting it.
        auto narrow = chain;
        // The ruler shows at least four bars, so a bar is 1112 / 4 = 278 px and this length comes
        // out 52 px wide.
        narrow.slots[0].bars = 52.0 / (1112.0 / 4.0);
        processor.replaceProgression (narrow);
        processor.setSelection (0, 0);
        const auto small = view.slotBounds (0, narrow);
        // Aims at where the delete button would be on a wider slot. Both slots must still be there
        // afterwards.
        view.mouseDown (eventAt (view, { small.getRight() - 1.5f - 16.0f, small.getY() + 14.0f }));
        EXPECT_EQ (processor.copyProgression().count, 2);
    }

    TEST_F (StripFixture, MenuChoicesGoThroughTheEditStep)
    {
        fill (3);
        int chosen = stripmenu::ids::restAfter;
        // Replaces the popup with an immediate answer, so the whole path from menu to edit runs
        // inside the call. chosen is captured by reference, which lets the later steps answer
        // differently through the same hook.
        view.showMenu = [&chosen] (juce::PopupMenu&, std::function<void (int)> done) { done (chosen); };
        processor.setSelection (0, 0);
        view.showSlotMenu (0);
        auto chain = processor.copyProgression();
        EXPECT_EQ (chain.count, 4);
        EXPECT_TRUE (chain.slots[1].rest);
        // The selection moves to the inserted rest.
        EXPECT_EQ (processor.getSelectedSlot(), 1);

        chosen = stripmenu::ids::deselect;
        processor.setSelection (1, 0b110);
        view.showGroupMenu();
        EXPECT_EQ (processor.getSelectedSlot(), -1);
        EXPECT_EQ (processor.getSelectionMask(), 0u);
        // Deselecting clears the selection but leaves the chain at four slots.
        EXPECT_EQ (processor.copyProgression().count, 4);

        int modulated = -1;
        // Modulating is not an edit made by the view: it passes the slot index to this callback
        // and leaves the rest to its owner.
        view.onModulate = [&modulated] (int slot) { modulated = slot; };
        chosen = stripmenu::ids::modulate;
        view.showSlotMenu (2);
        EXPECT_EQ (modulated, 2);
    }

    TEST_F (StripFixture, DropsRefuseShortPayloads)
    {
        fill (2);
        juce::Component source;
        // A payload with a single field can't describe a slot, so the drop is ignored instead of
        // adding a half-filled chord.
        view.itemDropped ({ "chord:7", &source, { 1000, 50 } });
        EXPECT_EQ (processor.copyProgression().count, 2);
        // A real drag reports its position before the drop, so the move is sent first. At x 1000
        // the pointer is past both slots, and the chord goes to the end.
        view.itemDragMove ({ "chord:0,4,3,0,0,-1,0", &source, { 1000, 50 } });
        view.itemDropped ({ "chord:0,4,3,0,0,-1,0", &source, { 1000, 50 } });
        const auto chain = processor.copyProgression();
        ASSERT_EQ (chain.count, 3);
        // The second and third fields of the payload, 4 and 3, come back as degree and type.
        EXPECT_EQ (chain.slots[2].degree, 4);
        EXPECT_EQ (chain.slots[2].type, 3);
    }
}

namespace
{
    TEST (StripPainting, AnySizeAndChainPaints)
    {
        ChordPlayerProcessor processor;
        ProgressionView view (processor);
        theory::Progression chain;
        // The different moduli mix very short slots, rests, key changes and chromatic chords, so
        // that many combinations meet in one chain. The slots are filled once, and the loops below
        // only change how many of them count.
        for (int i = 0; i < 32; ++i)
        {
            auto& slot = chain.slots[(size_t) i];
            slot.bars = i % 3 == 0 ? 0.125 : 1.0;
            slot.rest = i % 5 == 0;
            slot.keyTo = i % 7 == 0 ? i % 12 : -1;
            slot.chromatic = i % 4 == 1;
            slot.quality = i % 27;
        }

        for (int count : { 0, 6, 32 })
            for (auto size : { juce::Point<int> (1128, 110), juce::Point<int> (10, 10), juce::Point<int> (0, 0), juce::Point<int> (300, 20) })
            {
                chain.count = count;
                processor.replaceProgression (chain);
                // Selects the last slot, or -1 for an empty chain. It comes after the chain is
                // replaced, so that the index refers to the new one.
                processor.setSelection (count > 0 ? count - 1 : -1, 0);
                view.setSize (size.x, size.y);
                // The view may be 0 by 0, but an image needs at least one pixel each way, hence
                // the lower limit of 1.
                juce::Image image (juce::Image::ARGB, juce::jmax (1, size.x), juce::jmax (1, size.y), true);
                juce::Graphics g (image);
                view.paintEntireComponent (g, false);
            }
        SUCCEED();
    }

    TEST (PalettePainting, NarrowViewsHaveNoCells)
    {
        ChordPlayerProcessor processor;
        PaletteView palette (processor);
        // At 80 px the view is narrower than the 95 px that precede the first cell at full size,
        // so no point may give a chord.
        palette.setSize (80, 200);
        theory::Slot slot;
        juce::Rectangle<int> area;
        for (int x = 0; x < 80; x += 3)
            for (int y = 0; y < 200; y += 7)
                EXPECT_FALSE (palette.chordAt ({ x, y }, slot, area));

        juce::Image image (juce::Image::ARGB, 80, 200, true);
        juce::Graphics g (image);
        // Painting must also cope with a width that has no room for cells.
        palette.paintEntireComponent (g, false);
    }
}
