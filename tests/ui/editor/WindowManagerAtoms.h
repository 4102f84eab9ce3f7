// The framework reads the window manager's atoms only if they exist; on a bare X server (Xvfb without a window
// manager) they do not, and the first top-level window (a message box) then fails with BadAtom. Creating them
// before the framework connects makes the test server behave like a desktop with a window manager.
//
// A host, like the framework's own standalone programs, also installs an X error handler that lets an error
// pass (a query about a window that was destroyed a moment ago is answered with BadWindow); without one, Xlib's
// default handler ends the process. The test programs are hosts in this sense and install the same.
#pragma once

#include <cstdlib>
#include <dlfcn.h>
#include <initializer_list>

namespace testsupport
{
    /** Creates the atoms once per process, before the framework's first connection (see above). */
    inline bool internWindowManagerAtoms()
    {
        const char* displayName = std::getenv ("DISPLAY");
        if (displayName == nullptr || *displayName == 0)
            return false;

        void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return false;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
        const auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        const auto intern = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));

        if (const auto setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
            setErrorHandler ([] (void*, void*) { return 0; });

        if (open != nullptr && intern != nullptr)
        {
            // The connection stays open: the server forgets its atoms when its last client leaves.
            if (void* display = open (displayName))
            {
                for (const char* name : { "KWM_WIN_DECORATION",
                                          "WM_CHANGE_STATE",
                                          "WM_DELETE_WINDOW",
                                          "WM_PROTOCOLS",
                                          "WM_STATE",
                                          "WM_TAKE_FOCUS",
                                          "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
                                          "_MOTIF_WM_HINTS",
                                          "_NET_FRAME_EXTENTS",
                                          "_NET_WM_ACTION_CLOSE",
                                          "_NET_WM_ACTION_FULLSCREEN",
                                          "_NET_WM_ACTION_MINIMIZE",
                                          "_NET_WM_ACTION_RESIZE",
                                          "_NET_WM_ALLOWED_ACTIONS",
                                          "_NET_WM_PING",
                                          "_NET_WM_STATE",
                                          "_NET_WM_STATE_ABOVE",
                                          "_NET_WM_STATE_FULLSCREEN",
                                          "_NET_WM_STATE_HIDDEN",
                                          "_NET_WM_STATE_MAXIMIZED_HORZ",
                                          "_NET_WM_STATE_MAXIMIZED_VERT",
                                          "_NET_WM_STATE_SKIP_TASKBAR",
                                          "_NET_WM_WINDOW_TYPE",
                                          "_NET_WM_WINDOW_TYPE_COMBO",
                                          "_NET_WM_WINDOW_TYPE_NORMAL",
                                          "_NET_WORKAREA",
                                          "_WIN_HINTS",
                                          "_NET_WM_USER_TIME",
                                          "_NET_ACTIVE_WINDOW",
                                          "_NET_WM_PID",
                                          "XdndAware", "XdndEnter", "XdndLeave", "XdndPosition", "XdndStatus",
                                          "XdndDrop", "XdndFinished", "XdndSelection", "XdndTypeList",
                                          "XdndActionList", "XdndActionCopy", "XdndActionPrivate",
                                          "XdndActionDescription",
                                          "_XEMBED",
                                          "_XEMBED_INFO" })
                    intern (display, name, 0);
            }
        }

        return true;
    }

    /** Runs during static initialisation of every test program that includes this header. */
    inline const bool windowManagerAtomsInterned = internWindowManagerAtoms();
}
