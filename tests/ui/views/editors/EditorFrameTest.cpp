/*
 * Checks what the style and rhythm editors share: panel layout, play caption, ticking, closing,
 * the save caption, the playhead and keys. Tests call tick() themselves to bring the editor in
 * line with the processor's published state. The Frame fixture collects delayed calls with their
 * delays, so a test can run them at once, or after the editor is gone.
 */
#include "EditorsFixture.h"

using namespace editorstest;

namespace
{
    struct Frame : public EditorsFixture
    {
        void SetUp() override
        {
            EditorsFixture::SetUp();
            style = std::make_unique<StyleEditor> (*processor);
            style->setSize (1400, 800);
            // Stored instead of timed, so no test has to wait out the delay.
            style->callAfter = [this] (int ms, std::function<void()> call) { delayed.push_back ({ ms, std::move (call) }); };
            style->showFailure = [this] (const juce::String& message) { failures.add (message); };
        }

        void TearDown() override
        {
            style.reset();
            EditorsFixture::TearDown();
        }

        std::unique_ptr<StyleEditor> style;
        std::vector<std::pair<int, std::function<void()>>> delayed;
        juce::StringArray failures;
    };
}

TEST_F (Frame, PanelIsCentredAndAtMostElevenHundredTwentyWide)
{
    style->setSize (1100, 800);
    // The width is 1100 less a margin of 20 on each side, 1060. The height of 440 is centred: (800
    // - 440) / 2 = 180.
    EXPECT_EQ (style->panelBounds, juce::Rectangle<int> (20, 180, 1060, 440));
    style->setSize (1500, 901);
    // 1500 - 40 would exceed the limit, so the width is 1120 and x is (1500 - 1120) / 2 = 190. The
    // odd height gives (901 - 440) / 2 = 230, with the half pixel dropped.
    EXPECT_EQ (style->panelBounds, juce::Rectangle<int> (190, 230, 1120, 440));
    // The panel's right edge is 190 + 1120 = 1310. The button is 100 wide, ends 20 before that
    // edge and starts 14 below the panel's top.
    EXPECT_EQ (style->doneButton.getBounds(), juce::Rectangle<int> (1310 - 120, 244, 100, 30));

    RhythmEditor rhythm (*processor);
    rhythm.setSize (1200, 500);
    // The rhythm panel grows with the window height instead: 500 less 20 above and below is 460.
    EXPECT_EQ (rhythm.panelBounds, juce::Rectangle<int> (40, 20, 1120, 460));
    EXPECT_EQ (rhythm.grid.getBounds(), juce::Rectangle<int> (60, 102, 1080, 308));
}

TEST_F (Frame, PlayCaptionFollowsTheTransport)
{
    style->setVisible (true);
    style->togglePlay();
    EXPECT_TRUE (processor->published.playing.load());
    EXPECT_EQ (style->playButton.getButtonText(), ru ("■  Стоп"));
    EXPECT_TRUE (style->playButton.getToggleState());

    // The engine clears the flag when it follows a host: the caption follows at the next tick.
    processor->published.playing.store (false);
    style->tick();
    EXPECT_EQ (style->playButton.getButtonText(), ru ("▶  Играть"));
    EXPECT_FALSE (style->playButton.getToggleState());
}

TEST_F (Frame, TheTickStopsOneTickAfterTheEditorIsHidden)
{
    style->setVisible (true);
    style->startTicking();
    style->tick();
    EXPECT_TRUE (style->isTicking());
    style->setVisible (false);
    EXPECT_TRUE (style->isTicking());
    // Hiding does not stop the ticking by itself; the next tick sees the hidden editor and stops
    // it.
    style->tick();
    EXPECT_FALSE (style->isTicking());
}

TEST_F (Frame, DoneHidesStopsAndCallsOnClose)
{
    int closes = 0;
    style->onClose = [&closes] { ++closes; };
    style->setVisible (true);
    style->startTicking();
    style->doneButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_FALSE (style->isVisible());
    EXPECT_FALSE (style->isTicking());
    EXPECT_EQ (closes, 1);
}

TEST_F (Frame, SavingTwiceReadsSaveAgainOneAndAHalfSecondsAfterTheFirst)
{
    style->reportSave (true);
    style->reportSave (true);
    EXPECT_EQ (style->saveButton.getButtonText(), ru ("Сохранено ✓"));
    ASSERT_EQ (delayed.size(), 2u);
    EXPECT_EQ (delayed[0].first, 1500);

    // The first save's call restores the caption although the second save's call is still to come.
    delayed[0].second();
    EXPECT_EQ (style->saveButton.getButtonText(), ru ("Сохранить"));

    // A delayed call that outlives its editor does nothing.
    style.reset();
    delayed[1].second();
}

TEST_F (Frame, PlayheadRunsOnlyWhilePlayingWithAUserStyle)
{
    style->setVisible (true);
    processor->published.chainPosition.store (1.25);
    style->tick();
    EXPECT_DOUBLE_EQ (style->grid.playheadStep, -1.0);       // no user style installed

    style->open (userstyle::Grid {});
    style->grid.grid.resize (2);
    style->tick();
    // The position counts bars, so 1.25 bars of 16 steps is step 20, inside the two-bar grid.
    EXPECT_DOUBLE_EQ (style->grid.playheadStep, 20.0);

    processor->published.chainPosition.store (-1.0);
    style->tick();
    EXPECT_DOUBLE_EQ (style->grid.playheadStep, -1.0);

    RhythmEditor rhythm (*processor);
    melody::UserRhythm r;
    r.reset (12);
    r.resize (2, 12);
    rhythm.open (r, 6);
    rhythm.setVisible (true);
    processor->published.chainPosition.store (2.5);
    rhythm.tick();
    // 2.5 bars of 12 steps is step 30, which wraps around the 24 steps of the rhythm to 6.
    EXPECT_DOUBLE_EQ (rhythm.grid.playheadStep, 6.0);
}

TEST_F (Frame, SpaceAndEscapeReachTheRhythmEditor)
{
    RhythmEditor rhythm (*processor);
    int closes = 0;
    rhythm.onClose = [&closes] { ++closes; };
    rhythm.setVisible (true);
    EXPECT_TRUE (rhythm.getWantsKeyboardFocus());
    // A button with the focus would take the space key for itself, and the editor would not see
    // it.
    EXPECT_FALSE (rhythm.newMelodyButton.getWantsKeyboardFocus());

    EXPECT_TRUE (rhythm.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (processor->published.playing.load());
    EXPECT_EQ (rhythm.playButton.getButtonText(), ru ("■  Стоп"));
    // Space with Shift is reported as handled but does not toggle, so playback goes on.
    EXPECT_TRUE (rhythm.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (processor->published.playing.load());

    EXPECT_TRUE (rhythm.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (rhythm.isVisible());       // the click is posted
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_FALSE (rhythm.isVisible());
    EXPECT_EQ (closes, 1);
    // A key with no use here is still reported as handled, so it goes no further up.
    EXPECT_TRUE (rhythm.keyPressed (juce::KeyPress ('x')));
}
