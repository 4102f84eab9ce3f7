/*
 * Checks the modulation panel and the strip that locks melody bars. The panel opens after a slot,
 * works out the key in force there, lists routes to a target key, and can play a route or insert
 * it through the onEdit callback. The strip maps clicks to cells and toggles bits in the
 * processor's kept-bar mask; its geometry and toggling are also tested as free functions. Timer
 * ticks and clicks are called directly, so no test waits for real time.
 */
#include <ui/views/views.h>
#include <engine/engine.h>
#include <localisation/localisation.h>

#include <gtest/gtest.h>

namespace
{
    juce::MouseEvent clickAt (juce::Component& component, juce::Point<float> position)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position,
                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &component, &component, now, position, now, 1, false };
    }

    struct Modulate : ::testing::Test
    {
        ChordPlayerProcessor processor;
        ModulateView view { processor };
        std::vector<int> selected;

        void SetUp() override
        {
            view.setBounds (0, 0, 1680, 860);
            // Edits reach the real processor, while selections are only recorded, so a test can
            // tell which slot the view asked for.
            view.onEdit = [this] (const std::function<void (theory::Progression&)>& edit) { processor.editChain (edit); };
            view.onSelectSlot = [this] (int slot) { selected.push_back (slot); };
        }

        void chainOf (int count)
        {
            // The slots carry no key change, so the processor's own key holds along the chain
            // unless a test adds one.
            theory::Progression chain;
            const int degrees[] { 0, 1, 4, 0 };
            for (int i = 0; i < count; ++i)
                chain.slots[(size_t) i].degree = degrees[i % 4];
            chain.count = count;
            processor.replaceProgression (chain);
        }

        int visibleTargets() const
        {
            int n = 0;
            // Targets that do not apply in the current key are hidden, not removed, so visibility
            // is what counts.
            for (auto& b : view.targetButtons)
                n += b.isVisible() ? 1 : 0;
            return n;
        }
    };

    TEST_F (Modulate, OpensOnAnEmptyChainWithNothingSelected)
    {
        chainOf (0);
        // Slot 3 with mask 8 is selected beforehand to prove that opening on an empty chain clears
        // the selection.
        processor.setSelection (3, 8);
        // The first argument is the slot to insert after, the other two the target key and mode;
        // -1 leaves the target to the view.
        view.open (2, -1, -1);
        EXPECT_EQ (view.afterSlot, -1);
        EXPECT_EQ (processor.getSelectedSlot(), -1);
        EXPECT_EQ (processor.getSelectionMask(), 0u);
        EXPECT_FALSE (view.carryToggle.isEnabled());
        EXPECT_EQ (visibleTargets(), 6);
        EXPECT_FALSE (view.targetButtons[8].isVisible());
        EXPECT_TRUE (view.isVisible());
        EXPECT_EQ (view.targetKey, 7);
        EXPECT_EQ (view.routes.size(), 7u);
        // The card is centred: (1680 - 1000) / 2 = 340 and (860 - 584) / 2 = 138.
        EXPECT_EQ (view.card, juce::Rectangle<int> (340, 138, 1000, 584));
    }

    TEST_F (Modulate, TheKeyInForceDecidesTheTargets)
    {
        chainOf (5);
        auto chain = processor.copyProgression();
        // Slot 2 changes to G minor and slot 3 has no change of its own, so opening after slot 3
        // must look back and start from G minor.
        chain.slots[2].keyTo = 7;
        chain.slots[2].keyMode = 1;
        processor.replaceProgression (chain);

        view.open (3, -1, -1);
        EXPECT_EQ (view.fromKey, 7);
        EXPECT_EQ (view.fromMode, 1);
        EXPECT_EQ (processor.getSelectedSlot(), 3);
        // Opening also selects the slot: bit 3 alone is 8.
        EXPECT_EQ (processor.getSelectionMask(), 8u);
        EXPECT_TRUE (view.carryToggle.isEnabled());
        EXPECT_EQ (view.targetButtons[0].getButtonText(), localise ("В доминанту") + "  Dm");
        EXPECT_EQ (view.targetButtons[2].getButtonText(), localise ("В параллельный мажор") + "  Bb");
        EXPECT_TRUE (view.targetButtons[0].getToggleState());

        // Slot 40 is past the end and becomes the last slot, 4. No chord follows it, so there is
        // nothing to carry into the new key.
        view.open (40, -1, -1);
        EXPECT_EQ (view.afterSlot, 4);
        EXPECT_FALSE (view.carryToggle.isEnabled());
    }

    TEST_F (Modulate, TheSameKeyHidesTheRowsAndCombosRespell)
    {
        chainOf (4);
        view.open (1, 9, 1);
        // Combo ids are the index plus one, because JUCE reserves id 0 for no selection: key 9 has
        // id 10, mode 1 id 2.
        EXPECT_EQ (view.keyCombo.getSelectedId(), 10);
        EXPECT_EQ (view.modeCombo.getSelectedId(), 2);
        EXPECT_EQ (view.keyCombo.getItemText (1), "C#");
        EXPECT_TRUE (view.insertButtons[0].isVisible());

        // The target now equals the starting key, C major, which leaves no routes; all rows must
        // go, including those shown a moment ago.
        view.buildRoutes (0, 0);
        EXPECT_TRUE (view.routes.empty());
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_FALSE (view.listenButtons[(size_t) i].isVisible());
            EXPECT_FALSE (view.insertButtons[(size_t) i].isVisible());
        }
        EXPECT_EQ (view.keyCombo.getItemText (1), "Db");
    }

    TEST_F (Modulate, ListeningPlaysOneChordATickAndStops)
    {
        chainOf (4);
        view.open (1, 7, 0);
        // The first chord sounds at once, so the step is already 1 before any tick. One tick plays
        // the second chord, and the next finds the route finished and stops.
        view.listen (3);        // D7, G
        EXPECT_EQ (view.playingRoute, 3);
        EXPECT_EQ (view.playingStep, 1);
        view.timerCallback();
        EXPECT_EQ (view.playingStep, 2);
        view.timerCallback();
        EXPECT_EQ (view.playingRoute, -1);

        view.listen (0);
        // playingRoute is an index into the routes, so rebuilding them must stop playback.
        view.buildRoutes (5, 0);
        EXPECT_EQ (view.playingRoute, -1);

        // Nine is beyond the routes and must be ignored.
        view.listen (9);
        EXPECT_EQ (view.playingRoute, -1);
    }

    TEST_F (Modulate, InsertingGoesThroughTheEditAndSelectsTheTonic)
    {
        chainOf (4);
        view.open (1, 7, 0);
        view.halfBarToggle.setToggleState (true, juce::dontSendNotification);
        view.insert (0);

        const auto chain = processor.copyProgression();
        // Route 0 has three chords, which land in slots 2 to 4 after slot 1, so the chain grows
        // from 4 to 7. The new tonic comes last, in slot 4, and carries the key change.
        EXPECT_EQ (chain.count, 7);
        EXPECT_EQ (chain.slots[4].keyTo, 7);
        EXPECT_DOUBLE_EQ (chain.slots[3].bars, 0.5);
        EXPECT_EQ (selected, std::vector<int> { 4 });
        EXPECT_FALSE (view.isVisible());
    }

    TEST_F (Modulate, AFullChainRefusesLongRoutesAndAnInsertWithoutAnEditStaysOpen)
    {
        chainOf (30);
        view.open (29, 7, 0);
        // A chain holds at most 32 slots: 30 + 3 is too many, 30 + 2 just fits.
        EXPECT_FALSE (view.insertButtons[0].isEnabled());   // three chords
        EXPECT_TRUE (view.insertButtons[3].isEnabled());    // two

        // This call bypasses the disabled button, so insert has to check the length itself: the
        // chain and selection stay as they are, yet the panel closes.
        view.insert (0);
        EXPECT_EQ (processor.copyProgression().count, 30);
        EXPECT_TRUE (selected.empty());
        EXPECT_FALSE (view.isVisible());

        view.open (29, 7, 0);
        view.onEdit = nullptr;
        // Route 3 would fit, so the missing callback is the only reason that nothing is inserted.
        view.insert (3);
        EXPECT_TRUE (view.isVisible());
        EXPECT_EQ (processor.copyProgression().count, 30);
    }

    TEST_F (Modulate, AClickOutsideTheCardCloses)
    {
        chainOf (4);
        view.open (0, -1, -1);
        view.listen (0);
        view.mouseDown (clickAt (view, view.card.getCentre().toFloat()));
        EXPECT_TRUE (view.isVisible());
        // A click inside the card must not interrupt the route being played.
        EXPECT_EQ (view.playingRoute, 0);

        view.mouseDown (clickAt (view, { 5.0f, 5.0f }));
        EXPECT_FALSE (view.isVisible());
        EXPECT_EQ (view.playingRoute, -1);
    }

    TEST_F (Modulate, PaintsInEveryState)
    {
        chainOf (4);
        juce::Image image (juce::Image::ARGB, 1680, 860, true);
        juce::Graphics g (image);
        view.open (1, 7, 0);
        view.listen (0);
        view.paint (g);
        view.buildRoutes (0, 0);
        view.paint (g);
        // The view is now far smaller than its card, so painting has to cope with bounds that do
        // not fit.
        view.setBounds (0, 0, 30, 20);
        view.paint (g);
        SUCCEED();
    }

    //==============================================================================
    TEST (BarLockCells, GeometryAndBars)
    {
        // Cells start at x = 120 with a 4 pixel gap, and the pitch stops at 38, so a cell is at
        // most 34 wide.
        EXPECT_FLOAT_EQ (barlock::cellPitch (468, 4), 38.0f);
        const auto first = barlock::cellBounds (468, 28, 4, 0);
        EXPECT_FLOAT_EQ (first.getX(), 120.0f);
        EXPECT_FLOAT_EQ (first.getRight(), 154.0f);
        EXPECT_EQ (barlock::cellAt (468, 28, 4, 120.0f, 10.0f), 0);
        EXPECT_EQ (barlock::cellAt (468, 28, 4, 153.9f, 10.0f), 0);
        // The right edge is exclusive: 154 up to 158 is gap, and the next cell starts at 120 + 38
        // = 158.
        EXPECT_EQ (barlock::cellAt (468, 28, 4, 154.0f, 10.0f), -1);
        EXPECT_EQ (barlock::cellAt (468, 28, 4, 158.0f, 10.0f), 1);
        EXPECT_EQ (barlock::cellAt (468, 28, 4, 130.0f, 1.9f), -1);
        EXPECT_EQ (barlock::cellAt (468, 28, 4, 130.0f, 26.0f), -1);
        EXPECT_EQ (barlock::cellAt (468, 28, 0, 130.0f, 10.0f), -1);

        // With 32 bars the pitch shrinks to 350 / 32 = 10.9375, and the gap still takes 4 of it.
        EXPECT_FLOAT_EQ (barlock::cellPitch (468, 32), 10.9375f);
        EXPECT_FLOAT_EQ (barlock::cellBounds (468, 28, 32, 5).getWidth(), 6.9375f);

        // A start a hair before the bar line counts as the next bar, which absorbs rounding in
        // note times; 2.99 is too far off.
        EXPECT_EQ (barlock::barOf (2.9999999999, 3.0), 1);
        EXPECT_EQ (barlock::barOf (2.99, 3.0), 0);
        EXPECT_EQ (barlock::barOf (8.0, 4.0), 2);
    }

    TEST (BarLockCells, KeepingAndReleasingABar)
    {
        const std::vector<melody::Note> melody { { 0.5, 1.0, 60, 90 }, { 4.0, 1.0, 62, 90 }, { 7.5, 0.5, 64, 90 },
                                                 { 8.0, 1.0, 65, 90 } };
        barlock::Kept kept;
        // At 4 beats to the bar, bar 1 covers starts from 4 up to but not including 8, so the
        // notes at 4.0 and 7.5 are kept and the one at 8.0 is not.
        barlock::toggleBar (kept, 1, melody, 4.0, 2, 1);
        EXPECT_EQ (kept.bars, 2u);
        ASSERT_EQ (kept.notes.size(), 2u);
        EXPECT_EQ (kept.notes[0].pitch, 62);
        EXPECT_EQ (kept.notes[1].pitch, 64);
        EXPECT_EQ (kept.key, 2);
        EXPECT_EQ (kept.mode, 1);

        barlock::toggleBar (kept, 3, melody, 4.0, 0, 0);    // no notes there: the bit alone
        // Bars 1 and 3 are bits 2 and 8, together 10.
        EXPECT_EQ (kept.bars, 10u);
        EXPECT_EQ (kept.notes.size(), 2u);

        // A second toggle releases the bar and drops the notes that start in it, leaving bit 8
        // alone.
        barlock::toggleBar (kept, 1, melody, 4.0, 0, 0);
        EXPECT_EQ (kept.bars, 8u);
        EXPECT_TRUE (kept.notes.empty());

        // The mask has bits 0 to 31, so bar 32 must change nothing.
        barlock::toggleBar (kept, 32, melody, 4.0, 0, 0);
        EXPECT_EQ (kept.bars, 8u);
    }

    TEST (BarLockStripView, ClicksKeepBarsOnlyWhileTheMelodyIsOn)
    {
        ChordPlayerProcessor processor;
        BarLockStrip strip (processor);
        strip.setBounds (0, 0, 468, 28);
        // Without bars the strip has no cells, and the clicks below would prove nothing.
        ASSERT_GT (processor.chainLengthBars(), 0);

        auto* autoMelody = processor.parameters.getParameter ("autoMelody");
        ASSERT_NE (autoMelody, nullptr);
        autoMelody->setValueNotifyingHost (0.0f);
        strip.mouseDown (clickAt (strip, { 130.0f, 14.0f }));
        EXPECT_EQ (processor.keptBars, 0u);
        const auto off = strip.signature();

        autoMelody->setValueNotifyingHost (1.0f);
        strip.mouseDown (clickAt (strip, { 130.0f, 14.0f }));
        EXPECT_EQ (processor.keptBars, 1u);
        // Turning the melody on adds 256 and keeping bar 0 adds 1, so either change alters the
        // signature.
        EXPECT_EQ (strip.signature(), off + 256 + 1);
        strip.mouseDown (clickAt (strip, { 130.0f, 14.0f }));
        EXPECT_EQ (processor.keptBars, 0u);

        juce::Image image (juce::Image::ARGB, 468, 28, true);
        juce::Graphics g (image);
        strip.paint (g);
    }
}
