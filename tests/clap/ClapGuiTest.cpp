/*
 * Drives the plug-in's editor the way an embedding X11 host does: check the window API, create,
 * set the parent, show, resize, hide, destroy. The host side owns the parent window and its
 * display connection, and pumps the plug-in between steps so that the editor's messages get
 * handled. Without a display or a GUI extension the test is skipped, not failed.
 */
#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>

using namespace claptest;

// The editor embedded in a window the host made, under the virtual display the test script starts.
TEST (ClapGui, EditorEmbedsInAHostWindowAndResizesWithinItsLimits)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";

    // Hosts keep X errors from ending the process; without a window manager the framework meets a few.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    ClapModule module (QUORVELLE_CLAP_MODULE);
    TestHost host;
    Instance instance (module, host);
    ASSERT_TRUE (instance.initialised);

    const auto* gui = instance.extension<clap::plugin_gui> (clap::extGui);
    if (gui == nullptr)
        GTEST_SKIP() << "the processor has no editor yet";

    EXPECT_TRUE (gui->is_api_supported (instance.plugin, clap::windowApiX11, false));
    EXPECT_FALSE (gui->is_api_supported (instance.plugin, clap::windowApiX11, true));
    EXPECT_FALSE (gui->is_api_supported (instance.plugin, "wayland", false));
    // Creation for a foreign window API has to fail without leaving an editor behind, since the
    // real create call follows on the same instance.
    EXPECT_FALSE (gui->create (instance.plugin, "cocoa", false));

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1600, 1200, 0, 0, 0);
    XMapWindow (display, parent);
    // Xlib buffers requests, and the window id means nothing to another connection until the
    // server has received its creation.
    XFlush (display);

    ASSERT_TRUE (gui->create (instance.plugin, clap::windowApiX11, false));
    clap::window window {};
    window.api = clap::windowApiX11;
    window.x11 = parent;
    EXPECT_TRUE (gui->set_parent (instance.plugin, &window));
    EXPECT_TRUE (gui->show (instance.plugin));
    host.pump (instance.plugin, 200);

    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE (gui->get_size (instance.plugin, &width, &height));
    EXPECT_GT (width, 0u);
    EXPECT_GT (height, 0u);

    if (gui->can_resize (instance.plugin))
    {
        clap::gui_resize_hints hints {};
        EXPECT_TRUE (gui->get_resize_hints (instance.plugin, &hints));
        EXPECT_TRUE (hints.can_resize_horizontally);

        // A size far outside the limits is brought inside them; one inside is taken as it is.
        std::uint32_t w = 100000, h = 100000;
        ASSERT_TRUE (gui->adjust_size (instance.plugin, &w, &h));
        EXPECT_LT (w, 100000u);
        // The size read back is compared with what adjust_size returned, not with the earlier
        // width and height, so a snapped size would still pass.
        std::uint32_t inW = width, inH = height;
        ASSERT_TRUE (gui->adjust_size (instance.plugin, &inW, &inH));
        EXPECT_TRUE (gui->set_size (instance.plugin, inW, inH));
        host.pump (instance.plugin, 100);
        ASSERT_TRUE (gui->get_size (instance.plugin, &width, &height));
        EXPECT_EQ (width, inW);
        EXPECT_EQ (height, inH);
    }

    EXPECT_TRUE (gui->hide (instance.plugin));
    // The editor goes before its parent: destroying an X window also destroys the child windows
    // inside it.
    gui->destroy (instance.plugin);
    host.pump (instance.plugin, 50);

    XDestroyWindow (display, parent);
    XCloseDisplay (display);
}
