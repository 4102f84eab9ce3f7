#include <engine/engine.h>

#include <gtest/gtest.h>

TEST (ShowMessage, ReachesThePresenterLaterOnTheMessageThread)
{
    juce::StringArray shown;
    setMessagePresenter ([&shown] (const juce::String& text)
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        shown.add (text);
    });

    showMessage ("first");
    showMessage (juce::String::fromUTF8 ("второе"));
    EXPECT_TRUE (shown.isEmpty()); // never shown inside the caller

    for (int i = 0; i < 50 && shown.size() < 2; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    setMessagePresenter ({});
    ASSERT_EQ (shown.size(), 2);
    EXPECT_EQ (shown[0], "first");
    EXPECT_EQ (shown[1], juce::String::fromUTF8 ("второе"));
}

TEST (ShowMessage, WithoutAPresenterNothingHappens)
{
    setMessagePresenter ({});
    showMessage ("nobody listens");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    SUCCEED();
}
