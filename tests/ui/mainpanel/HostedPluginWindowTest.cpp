#include <ui/mainpanel/HostedPluginWindow.h>
#include <pluginhost/TestInstrument.h>

#include <gtest/gtest.h>

using namespace testinstrument;

namespace
{
    /** Xvfb runs no window manager, so the atoms the framework asks about do not exist and X reports an error that
        ends the process. Setting each once as a property of the root window (with xprop) makes it exist; a watcher
        stays connected meanwhile, since Xvfb forgets its atoms whenever its last client leaves. Runs before main,
        because the framework looks the atoms up once, when its message manager starts. */
    struct WindowManagerAtoms
    {
        WindowManagerAtoms()
        {
            if (std::getenv ("DISPLAY") == nullptr || ! watcher.start (juce::StringArray { "xprop", "-root", "-spy" }, 0))
                return;

            juce::Thread::sleep (100);

            for (const auto* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                      "WM_STATE", "_NET_WM_USER_TIME", "_NET_ACTIVE_WINDOW", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE",
                                      "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                      "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_FRAME_EXTENTS",
                                      "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_RESIZE",
                                      "_MOTIF_WM_HINTS", "XdndAware", "XdndEnter", "XdndLeave", "XdndPosition", "XdndStatus",
                                      "XdndDrop", "XdndFinished", "XdndSelection", "XdndTypeList", "XdndActionList",
                                      "XdndActionCopy", "XdndActionPrivate", "XdndActionDescription", "_XEMBED",
                                      "_XEMBED_INFO" })
            {
                juce::ChildProcess xprop;
                if (xprop.start (juce::StringArray { "xprop", "-root", "-f", atom, "32c", "-set", atom, "0" }, 0))
                    xprop.waitForProcessToFinish (5000);
            }

            defined = true;
        }

        ~WindowManagerAtoms() { watcher.kill(); }

        juce::ChildProcess watcher;
        bool defined = false;
    };

    const WindowManagerAtoms windowManagerAtoms;

    /** A panel-sized component, a slot and the window holder wired as the panel wires them: the slot's change
        callback closes the window. */
    struct WindowRig
    {
        WindowRig()
        {
            EXPECT_TRUE (windowManagerAtoms.defined);
            panel.setBounds (0, 0, 800, 600);
            slot.onChange = [this] { windows.close(); ++changes; };
        }

        ~WindowRig() { slot.onChange = nullptr; }

        void host (const juce::String& name, bool withEditor = true)
        {
            Options options;
            options.withEditor = withEditor;
            auto made = std::make_unique<Instrument> (options);
            made->onDestroyed = [this] { windowGoneFirst = windowGoneFirst && windows.getWindow() == nullptr; };
            slot.install (std::move (made), describe (name), {});
        }

        juce::Component panel;
        pluginhost::Slot slot;
        HostedPluginWindow windows { slot, panel };
        int changes = 0;
        bool windowGoneFirst = true;
    };
}

TEST (HostedPluginWindow, OpensOnceWithTheTitleAndStaysOnTop)
{
    WindowRig rig;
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

    rig.host ("New");
    EXPECT_TRUE (rig.windowGoneFirst);
    EXPECT_EQ (rig.windows.getWindow(), nullptr);

    // The menu's completion opens the new plug-in's window.
    ASSERT_EQ (rig.windows.open(), HostedPluginWindow::Opened::opened);
    EXPECT_EQ (rig.windows.getWindow()->getName(), juce::String::fromUTF8 ("New — Quorvelle"));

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
