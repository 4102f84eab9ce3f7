/*
 * Checks that edits in the rhythm editor reach the processor at once. The fixture opens a rhythm
 * of one 16-step bar, and tests then compare the editor's grid with processor->userRhythmState,
 * which they read through copy(). The other tests cover drawing a new melody from the next seed
 * and sounding the pitch that belongs to a step.
 */
#include "EditorsFixture.h"

using namespace editorstest;

namespace
{
    struct RhythmEditing : public EditorsFixture
    {
        void SetUp() override
        {
            EditorsFixture::SetUp();
            editor = std::make_unique<RhythmEditor> (*processor);
            editor->setSize (1400, 800);
            melody::UserRhythm r;
            r.reset (16);
            editor->open (r, 4);
        }

        void TearDown() override
        {
            editor.reset();
            EditorsFixture::TearDown();
        }

        std::unique_ptr<RhythmEditor> editor;
    };
}

TEST_F (RhythmEditing, EveryEditPutsTheRhythmInForce)
{
    EXPECT_TRUE (processor->userRhythmState.userRhythmActive.load());
    EXPECT_TRUE (editor->oneBarButton.getToggleState());

    editor->fourBarsButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    const auto inForce = processor->userRhythmState.copy();
    EXPECT_EQ (inForce.bars, 4);
    // Four bars of 16 steps. Step 16 is the first of the second bar, so it has to match step 0.
    EXPECT_EQ (inForce.steps.size(), 64u);
    EXPECT_EQ (inForce.steps[16], inForce.steps[0]);        // the bar repeats
    EXPECT_TRUE (editor->fourBarsButton.getToggleState());
    EXPECT_FALSE (editor->oneBarButton.getToggleState());

    editor->clearButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    const auto cleared = processor->userRhythmState.copy();
    // Clearing empties the steps but keeps the length and the bar division.
    EXPECT_EQ (cleared.bars, 4);
    EXPECT_EQ (cleared.barSteps, 16);
    EXPECT_TRUE (std::all_of (cleared.steps.begin(), cleared.steps.end(), [] (int v) { return v == 0; }));
}

TEST_F (RhythmEditing, NewMelodyTakesTheNextSeedEachTimeAndDrawsIntoTheGrid)
{
    setPlain (ParameterIds::melSeed, 7.0f);
    editor->newMelody();
    EXPECT_EQ ((int) plain (ParameterIds::melSeed), 8);
    editor->newMelody();
    EXPECT_EQ ((int) plain (ParameterIds::melSeed), 9);

    const auto& r = editor->grid.rhythm;
    EXPECT_EQ (r.bars, 1);
    EXPECT_GT (std::count_if (r.steps.begin(), r.steps.end(), [] (int v) { return v > 0; }), 0);
    EXPECT_EQ (processor->userRhythmState.copy(), r);

    // One voice: no note runs into the next.
    for (int s = 0, end = 0; s < (int) r.steps.size(); ++s)
        if (r.steps[(size_t) s] > 0)
        {
            // end is the step just after the previous note. A note at step 4 with length 2 sets it
            // to 6, so the next may start at 6 but not at 5.
            EXPECT_GE (s, end);
            end = s + r.steps[(size_t) s];
        }
}

TEST_F (RhythmEditing, ANoteSoundsThePitchTheMelodyGivesItsStep)
{
    const auto notes = processor->melodyNotes();
    ASSERT_FALSE (notes.empty());
    const auto& first = notes.front();
    // Note starts count beats and a step is a quarter of one, so a start of 1.5 is step 6.
    const int step = (int) std::lround (first.start * 4.0);
    // Guards the test itself: a note off the step grid would round to a step where it does not
    // start.
    ASSERT_NEAR (step * 0.25, first.start, 1.0e-6);

    // Preset to -1 so that a pitch written by soundStep can be told from no sound at all.
    processor->published.melodyAudition.store (-1);
    editor->soundStep (step);
    EXPECT_EQ (processor->published.melodyAudition.load(), first.pitch);

    // Beyond the end of the chain nothing sounds.
    processor->published.melodyAudition.store (-1);
    editor->soundStep (4 * 4 * 64);
    EXPECT_EQ (processor->published.melodyAudition.load(), -1);
}
