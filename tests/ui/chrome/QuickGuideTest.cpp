#include <ui/shell/ShellTestSupport.h>

#include <localisation/localisation.h>
#include <state/state.h>

using namespace shelltest;

TEST (QuickGuide, CardPlacementFollowsTheHole)
{
    struct Case { juce::Rectangle<int> target; bool hasTarget; juce::Rectangle<int> hole, card; };
    const Case cases[] = {
        // No target: centred.
        { {}, false, {}, { 605, 338, 470, 184 } },
        // Near the left edge: x 20, below the hole.
        { { 20, 100, 200, 50 }, true, { 14, 94, 212, 62 }, { 20, 170, 470, 184 } },
        // Near the right edge: ends 20 from the right.
        { { 1500, 100, 160, 50 }, true, { 1494, 94, 172, 62 }, { 1190, 170, 470, 184 } },
        // In the middle: centred on the hole.
        { { 700, 100, 200, 50 }, true, { 694, 94, 212, 62 }, { 565, 170, 470, 184 } },
        // No room below, top under 199: centred in the guide.
        { { 700, 150, 200, 600 }, true, { 694, 144, 212, 612 }, { 605, 338, 470, 184 } },
        // No room below, top at 199 or more: above, 14 over the hole.
        { { 700, 600, 200, 200 }, true, { 694, 594, 212, 212 }, { 565, 396, 470, 184 } },
        // A region with no size: no hole, centred.
        { { 700, 600, -20, 0 }, true, { 694, 594, 0, 12 }, { 605, 338, 470, 184 } },
    };

    for (const auto& c : cases)
    {
        const auto placed = QuickGuide::place (c.target, c.hasTarget, 1680, 860);
        EXPECT_EQ (placed.hole, c.hole) << c.target.toString();
        EXPECT_EQ (placed.card, c.card) << c.target.toString();
    }
}

TEST (QuickGuide, ButtonsWalkTheStepsAndFinishingStoresTheFlag)
{
    const ScopedLanguageOverride russian (0);
    writePreference (preferenceKeys::guideSeen, false);
    ScopedSkin skin (0);

    QuickGuide guide;
    for (int i = 0; i < 3; ++i)
        guide.steps.push_back ({ "Цепочка", "Цепочка", i == 0 ? std::function<juce::Rectangle<int>()>()
                                                             : [] { return juce::Rectangle<int> (20, 100, 200, 50); } });
    guide.setBounds (0, 0, 1680, 860);
    guide.begin();

    EXPECT_TRUE (guide.isVisible());
    EXPECT_FALSE (guide.backButton.isVisible());
    EXPECT_TRUE (guide.hole.isEmpty());
    EXPECT_EQ (guide.nextButton.getButtonText(), juce::String::fromUTF8 ("Далее"));
    EXPECT_EQ (guide.skipButton.getBounds(), juce::Rectangle<int> (605 + 18, 338 + 138, 120, 32));
    EXPECT_EQ (guide.nextButton.getBounds(), juce::Rectangle<int> (605 + 332, 338 + 138, 120, 32));

    guide.nextButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (guide.stepIndex, 1);
    EXPECT_TRUE (guide.backButton.isVisible());
    EXPECT_EQ (guide.backButton.getBounds(), juce::Rectangle<int> (20 + 332 - 108, 170 + 138, 100, 32));

    guide.stepIndex = 2;
    guide.showStep();
    EXPECT_EQ (guide.nextButton.getButtonText(), juce::String::fromUTF8 ("Начать"));
    EXPECT_FALSE (readPreferenceBool (preferenceKeys::guideSeen, false));

    guide.nextButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (guide.isVisible());
    EXPECT_TRUE (readPreferenceBool (preferenceKeys::guideSeen, false));

    // Skipping also finishes; the back button never goes below the first step.
    writePreference (preferenceKeys::guideSeen, false);
    guide.begin();
    guide.backButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (guide.stepIndex, 0);
    guide.skipButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (guide.isVisible());
    EXPECT_TRUE (readPreferenceBool (preferenceKeys::guideSeen, false));
}
