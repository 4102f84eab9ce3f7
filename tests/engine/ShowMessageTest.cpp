/*
 * Checks that text given to showMessage reaches the installed ScopedMessagePresenter later, on the
 * message thread, and that it goes nowhere when no presenter is there to take it. The tests post
 * first and then run JUCE's dispatch loop by hand through the two pump helpers, because posted
 * text is delivered only while that loop runs.
 */
#include <engine/engine.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
    void pumpUntil (const std::function<bool()>& done)
    {
        // Gives up after 50 slices of 10 ms, about half a second, so a lost message fails the
        // assertions that follow instead of hanging the test.
        for (int i = 0; i < 50 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    void pumpBriefly()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }
}

TEST (ShowMessage, ReachesThePresenterLaterOnTheMessageThread)
{
    juce::StringArray shown;
    const ScopedMessagePresenter presenter ([&shown] (const juce::String& text)
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        shown.add (text);
    });

    showMessage ("first");
    showMessage (juce::String::fromUTF8 ("второе"));
    EXPECT_TRUE (shown.isEmpty()); // never shown inside the caller

    pumpUntil ([&] { return shown.size() >= 2; });

    ASSERT_EQ (shown.size(), 2);
    EXPECT_EQ (shown[0], "first");
    EXPECT_EQ (shown[1], juce::String::fromUTF8 ("второе"));
}

TEST (ShowMessage, WithoutAPresenterNothingHappens)
{
    showMessage ("nobody listens");
    pumpBriefly();
    SUCCEED();
}

// Two processors, each with an editor that installs its presenter: closing either editor leaves the other's
// messages shown, and a message posted before a close never reaches the closed one.
TEST (ShowMessage, ClosingOneEditorLeavesTheOthersPresenterShowing)
{
    for (const bool closeTheLaterOne : { true, false })
    {
        SCOPED_TRACE (closeTheLaterOne ? "the later editor closes" : "the earlier editor closes");
        ChordPlayerProcessor first, second;
        juce::StringArray shownByFirst, shownBySecond;

        // The optionals let either presenter be destroyed while the other stays installed.
        std::optional<ScopedMessagePresenter> firstEditor, secondEditor;
        firstEditor.emplace ([&] (const juce::String& text) { shownByFirst.add (text); });
        secondEditor.emplace ([&] (const juce::String& text) { shownBySecond.add (text); });

        showMessage ("posted before the close");
        (closeTheLaterOne ? secondEditor : firstEditor).reset();
        showMessage ("after the close");
        // Counts both lists together, so the wait also ends when a message lands in the wrong one
        // and the comparisons below report it.
        pumpUntil ([&] { return shownByFirst.size() + shownBySecond.size() >= 2; });

        const auto& open = closeTheLaterOne ? shownByFirst : shownBySecond;
        const auto& closed = closeTheLaterOne ? shownBySecond : shownByFirst;
        EXPECT_EQ (open, juce::StringArray ({ "posted before the close", "after the close" }));
        EXPECT_TRUE (closed.isEmpty());
    }
}
