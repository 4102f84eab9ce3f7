// A resize and a drag and drop in the chain strip of a shown editor, with the real X pointer moved by xdotool,
// so the framework's own mouse handling and drag-and-drop container carry the gestures end to end.
#include "EditorRig.h"

using namespace editortest;

namespace
{
    /** Runs one xdotool command line to its end while the message loop keeps turning. */
    bool xdotool (const juce::StringArray& arguments)
    {
        juce::StringArray command { "xdotool" };
        command.addArray (arguments);
        juce::ChildProcess process;
        if (! process.start (command, 0))
            return false;
        for (int i = 0; i < 400 && process.isRunning(); ++i)
            pump (5);
        return process.getExitCode() == 0;
    }

    bool moveTo (juce::Point<int> p)
    {
        const auto ok = xdotool ({ "mousemove", juce::String (p.x), juce::String (p.y) });
        pump (40);
        return ok;
    }

    bool button (bool down)
    {
        const auto ok = xdotool ({ down ? "mousedown" : "mouseup", "1" });
        pump (60);
        return ok;
    }

    /** Moves in steps, as a hand does, so every intermediate position reaches the framework. */
    bool glide (juce::Point<int> from, juce::Point<int> to, int steps)
    {
        for (int i = 1; i <= steps; ++i)
            if (! moveTo (from + (to - from) * i / steps))
                return false;
        return true;
    }

    bool xdotoolInstalled()
    {
        juce::ChildProcess probe;
        return probe.start (juce::StringArray { "xdotool", "version" }, 0) && probe.waitForProcessToFinish (5000)
            && probe.getExitCode() == 0;
    }

    theory::Progression fourChords()
    {
        theory::Progression chain;
        chain.count = 4;
        for (int i = 0; i < 4; ++i)
            chain.slots[(size_t) i].degree = i + 1;
        return chain;
    }
}

TEST (StripPointer, ResizeAndDragAndDropWithTheRealPointer)
{
    // Moves the real X pointer: run it alone, on a display no other test uses.
    if (juce::SystemStats::getEnvironmentVariable ("QUORVELLE_X11_DRAG_TEST", {}) != "1")
        GTEST_SKIP() << "set QUORVELLE_X11_DRAG_TEST=1 to move the real pointer";
    if (! testsupport::windowManagerAtomsInterned || ! xdotoolInstalled())
        GTEST_SKIP() << "no X server or no xdotool";

    ProcessorRig rig;
    rig.setPlain ("timeSig", 1.0f);     // 4/4
    rig.processor->replaceProgression (fourChords());
    rig.processor->setSelection (-1, 0);

    std::unique_ptr<ChordPlayerEditor> editor (dynamic_cast<ChordPlayerEditor*> (rig.processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->toFront (true);
    pump (400);

    // The rig has no samples file, so the editor posts its warning box; it would take every click.
    for (int i = 0; i < 10 && juce::Component::getNumCurrentlyModalComponents() > 0; ++i)
    {
        juce::Component::getCurrentlyModalComponent()->exitModalState (0);
        pump (50);
    }
    ASSERT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

    auto& strip = editor->getPanel()->progressionView;
    ASSERT_TRUE (strip.isShowing());
    const auto onScreen = [&strip] (juce::Point<float> local) { return strip.localPointToGlobal (local).roundToInt(); };

    // Resize: the first slot's right edge dragged to 1.6 bars right of its left edge snaps to 1.5 bars.
    auto chain = rig.processor->copyProgression();
    auto first = strip.slotBounds (0, chain);
    const auto y = first.getCentreY();
    const auto px = first.getWidth();
    const auto edge = onScreen ({ first.getRight() - 2.0f, y });
    ASSERT_TRUE (moveTo (edge));
    ASSERT_TRUE (button (true));
    EXPECT_EQ (strip.resizeSlot, 0);
    ASSERT_TRUE (glide (edge, onScreen ({ first.getX() + 1.6f * px, y }), 6));
    ASSERT_TRUE (button (false));
    EXPECT_EQ (strip.resizeSlot, -1);

    chain = rig.processor->copyProgression();
    EXPECT_DOUBLE_EQ (chain.slots[0].bars, 1.5);
    EXPECT_EQ (chain.count, 4);

    // Drag and drop: the second slot (degree 2) taken by its body and dropped past the last slot.
    const auto second = strip.slotBounds (1, chain);
    const auto body = onScreen ({ second.getX() + second.getWidth() * 0.3f, y + 12.0f });
    const auto last = strip.slotBounds (3, chain);
    const auto target = onScreen ({ last.getRight() + 20.0f, y });
    ASSERT_TRUE (moveTo (body));
    ASSERT_TRUE (button (true));
    EXPECT_EQ (strip.pressedSlot, 1);
    ASSERT_TRUE (glide (body, target, 12));
    EXPECT_TRUE (strip.dragStarted);
    pump (100);
    ASSERT_TRUE (button (false));
    pump (200);

    chain = rig.processor->copyProgression();
    ASSERT_EQ (chain.count, 4);
    const int degrees[] { 1, 3, 4, 2 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (chain.slots[(size_t) i].degree, degrees[i]) << i;
    EXPECT_EQ (rig.processor->getSelectedSlot(), 3);
    EXPECT_EQ (strip.dropIndex, -1);

    editor->removeFromDesktop();
    editor.reset();
}
