#include <ui/mainpanel/HostedPluginWindow.h>
#include <pluginhost/TestInstrument.h>

#include "../editor/WindowManagerAtoms.h"

#include <gtest/gtest.h>

using namespace testinstrument;

namespace
{
    /** A panel-sized component, a slot and the window holder wired as the panel wires them: the slot's change
        callback closes the window. */
    struct WindowRig
    {
        WindowRig()
        {
            EXPECT_TRUE (testsupport::windowManagerAtomsInterned);
            panel.setBounds (0, 0, 800, 600);
            slot.onChange = [this] { windows.close(); ++changes; };
        }

        // Members are destroyed in reverse order, so windows goes before slot. The callback uses
        // windows, so it has to be removed before the slot is torn down.
        ~WindowRig() { slot.onChange = nullptr; }

        void host (const juce::String& name, bool withEditor = true)
        {
            Options options;
            options.withEditor = withEditor;
            auto made = std::make_unique<Instrument> (options);
            // The result is combined with the earlier one, so a single plug-in that dies under an
            // open window keeps the flag false for the rest of the test.
            made->onDestroyed = [this] { windowGoneFirst = windowGoneFirst && windows.getWindow() == nullptr; };
            slot.install (std::move (made), describe (name), {});
        }

        juce::Component panel;
        pluginhost::Slot slot;
        // Takes references to slot and panel, so it has to be declared after both and is destroyed
        // before them.
        HostedPluginWindow windows { slot, panel };
        int changes = 0;
        bool windowGoneFirst = true;
    };
}

TEST (HostedPluginWindow, OpensOnceWithTheTitleAndStaysOnTop)
{
    WindowRig rig;
    // An empty slot is reported with its own result, distinct from a plug-in that has no editor.
    EXPECT_EQ (rig.windows.open(), HostedPluginWindow::Opened::nothingHosted);

    rig.host ("Pad One");
    ASSERT_EQ (rig.windows.open(), HostedPluginWindow::Opened::opened);
    auto* window = rig.windows.getWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), juce::String::fromUTF8 ("Pad One — Quorvelle"));
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_TRUE (window->isVisible());
    EXPECT_GT (window->getWidth(), 0);

    // The window button pressed again: the same window comes to the front.
    EXPECT_EQ (rig.windows.open(), HostedPluginWindow::Opened::fronted);
    EXPECT_EQ (rig.windows.getWindow(), window);
}

TEST (HostedPluginWindow, TheCloseButtonClosesOnTheNextTurnAndThePluginPlaysOn)
{
    WindowRig rig;
    rig.host ("Pad");
    ASSERT_EQ (rig.windows.open(), HostedPluginWindow::Opened::opened);

    // The button's callback runs inside the window, so destroying the window there would pull the
    // object out from under running code. The close is left to a later turn of the message loop,
    // and the plug-in stays hosted.
    rig.windows.getWindow()->closeButtonPressed();
    EXPECT_NE (rig.windows.getWindow(), nullptr);   // not inside its own callback
    EXPECT_TRUE (pumpUntil ([&] { return rig.windows.getWindow() == nullptr; }));
    EXPECT_TRUE (rig.slot.isHosting());

    EXPECT_EQ (rig.windows.open(), HostedPluginWindow::Opened::opened);
}

TEST (HostedPluginWindow, LoadingAnotherPluginClosesTheWindowBeforeTheOldPluginDies)
{
    WindowRig rig;
    rig.host ("Old");
    ASSERT_EQ (rig.windows.open(), HostedPluginWindow::Opened::opened);

    // install() has to call onChange while the old plug-in is still alive; otherwise its editor
    // would outlive it.
    rig.host ("New");
    EXPECT_TRUE (rig.windowGoneFirst);
    EXPECT_EQ (rig.windows.getWindow(), nullptr);

    // The menu's completion opens the new plug-in's window.
    ASSERT_EQ (rig.windows.open(), HostedPluginWindow::Opened::opened);
    EXPECT_EQ (rig.windows.getWindow()->getName(), juce::String::fromUTF8 ("New — Quorvelle"));

    // Emptying the slot follows the same order as replacing its plug-in.
    rig.slot.clear();
    EXPECT_EQ (rig.windows.getWindow(), nullptr);
    EXPECT_TRUE (rig.windowGoneFirst);
}

TEST (HostedPluginWindow, APluginWithoutAnEditorGetsNoWindow)
{
    WindowRig rig;
    rig.host ("Headless", false);
    EXPECT_EQ (rig.windows.open(), HostedPluginWindow::Opened::noEditor);
    EXPECT_EQ (rig.windows.getWindow(), nullptr);
}
