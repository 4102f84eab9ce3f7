#include <ui/editor/WindowManagerAtoms.h>
#include <ui/shell/Shell.h>

#include <gtest/gtest.h>

#include <csignal>
#include <dlfcn.h>
#include <unistd.h>

// Drags the button's file out of one program's window onto another program's window that takes file drops, with
// the pointer moved by the X server's test extension, so the framework's own X11 drag and drop carries it.
//
// Both sides are this test program again, started with a role variable set, on an X server of the test's own:
// the real pointer, pointer grabs and the stacking of windows belong to the whole display, and on a display the
// rest of the suite shares, another test's window over the drop point or a grab held a moment too long takes the
// drop. The receiver must be another X client in any case, as the framework hands a dragging pointer's motion
// over its own windows to the window it is over.
//
// Every step waits on what it needs (the window under the pointer, the file made, the receiver seeing the drag)
// within generous bounds, never on a pause that assumes a fast machine.
namespace
{
    const char* const receiverVariable = "QUORVELLE_DROP_RECEIVER_OUT";
    const char* const sourceVariable = "QUORVELLE_DRAG_SOURCE_FILE";

    const juce::Rectangle<int> receiverBounds { 340, 240, 280, 200 };
    const juce::Rectangle<int> sourceBounds { 20, 240, 260, 60 };

    struct FakePointer
    {
        FakePointer()
        {
            const char* name = std::getenv ("DISPLAY");
            x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
            xtst = dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL);
            if (name == nullptr || *name == 0 || x11 == nullptr || xtst == nullptr)
                return;

            const auto open = reinterpret_cast<void* (*) (const char*)> (dlsym (x11, "XOpenDisplay"));
            flush = reinterpret_cast<int (*) (void*)> (dlsym (x11, "XFlush"));
            root = reinterpret_cast<unsigned long (*) (void*)> (dlsym (x11, "XDefaultRootWindow"));
            query = reinterpret_cast<QueryPointer> (dlsym (x11, "XQueryPointer"));
            motion = reinterpret_cast<int (*) (void*, int, int, int, unsigned long)> (dlsym (xtst, "XTestFakeMotionEvent"));
            button = reinterpret_cast<int (*) (void*, unsigned int, int, unsigned long)> (dlsym (xtst, "XTestFakeButtonEvent"));
            if (open != nullptr && flush != nullptr && root != nullptr && query != nullptr && motion != nullptr
                && button != nullptr)
                display = open (name);
        }

        bool ok() const { return display != nullptr; }
        void moveTo (juce::Point<int> p) { motion (display, -1, p.x, p.y, 0); flush (display); }
        void press (bool down) { button (display, 1, down ? 1 : 0, 0); flush (display); }

        /** True once some window (not the bare root) lies under the pointer. */
        bool overAWindow()
        {
            unsigned long rootReturn = 0, child = 0;
            int rx = 0, ry = 0, wx = 0, wy = 0;
            unsigned int mask = 0;
            return query (display, root (display), &rootReturn, &child, &rx, &ry, &wx, &wy, &mask) != 0 && child != 0;
        }

        using QueryPointer = int (*) (void*, unsigned long, unsigned long*, unsigned long*, int*, int*, int*, int*,
                                      unsigned int*);
        void* x11 = nullptr;
        void* xtst = nullptr;
        void* display = nullptr;
        int (*flush) (void*) = nullptr;
        unsigned long (*root) (void*) = nullptr;
        QueryPointer query = nullptr;
        int (*motion) (void*, int, int, int, unsigned long) = nullptr;
        int (*button) (void*, unsigned int, int, unsigned long) = nullptr;
    };

    // Counts what the framework reports of the drag, so the source knows when the receiver has answered it.
    struct DropTarget : juce::Component, juce::FileDragAndDropTarget
    {
        explicit DropTarget (juce::File progressFile) : progress (std::move (progressFile)) {}
        bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
        void fileDragEnter (const juce::StringArray&, int, int) override { seen(); }
        void fileDragMove (const juce::StringArray&, int, int) override { seen(); }
        void filesDropped (const juce::StringArray& f, int, int) override { files = f; }
        void seen() { progress.replaceWithText (juce::String (++moves)); }

        juce::File progress;
        juce::StringArray files;
        int moves = 0;
    };

    void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    /** Runs the message loop until the condition holds or the bound passes; says whether it held. */
    template <typename Condition>
    bool pumpUntil (Condition&& condition, int boundMs, int stepMs = 20)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) boundMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            pump (stepMs);
        }
        return true;
    }

    /** Waits without a message loop, for the orchestrating test that owns no window. */
    template <typename Condition>
    bool waitUntil (Condition&& condition, int boundMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) boundMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::Thread::sleep (20);
        }
        return true;
    }

    juce::File progressFileFor (const juce::String& out) { return juce::File (out + ".moves"); }
    juce::File readyFileFor (const juce::String& out) { return juce::File (out + ".ready"); }
    juce::File madeFileFor (const juce::String& file) { return juce::File (file + ".made"); }

    int readNumber (const juce::File& f) { return f.existsAsFile() ? f.loadFileAsString().trim().getIntValue() : 0; }

    /** A private X server on a free display, found by trying numbers from one that depends on the process: the
        server says which display it took only once it accepts clients, and a number another server holds
        makes it end at once. High numbers keep it clear of :0, which the framework falls back to without DISPLAY,
        and of the numbers xvfb-run and the program's end-to-end test try first. */
    struct PrivateServer
    {
        PrivateServer (const juce::File& folder)
        {
            const auto xvfb = juce::File ("/usr/bin/Xvfb");
            if (! xvfb.existsAsFile())
                return;

            const int first = 300 + (int) (getpid() % 400);
            for (int attempt = 0; attempt < 60 && name.isEmpty(); ++attempt)
            {
                const int number = first + attempt;
                const auto numberFile = folder.getChildFile ("display-" + juce::String (number));
                const auto pidFile = folder.getChildFile ("server-" + juce::String (number));
                numberFile.deleteFile();
                pidFile.deleteFile();

                // The shell notes its process id (the server's, once it has become the server) and opens the
                // descriptor the server writes its number to.
                const auto command = "echo $$ >" + pidFile.getFullPathName().quoted ('\'') + "; exec "
                                   + xvfb.getFullPathName() + " :" + juce::String (number)
                                   + " -screen 0 1024x768x24 -nolisten tcp -displayfd 3 3>"
                                   + numberFile.getFullPathName().quoted ('\'');
                server = std::make_unique<juce::ChildProcess>();
                if (! server->start (juce::StringArray { "/bin/sh", "-c", command }, 0))
                    return;
                waitUntil ([&] { return pidFile.loadFileAsString().containsChar ('\n') || ! server->isRunning(); },
                           30000);
                pid = pidFile.loadFileAsString().trim().getIntValue();

                waitUntil ([&] { return numberFile.loadFileAsString().containsChar ('\n') || ! server->isRunning(); },
                           30000);
                if (server->isRunning() && numberFile.loadFileAsString().trim() == juce::String (number))
                    name = ":" + juce::String (number);
                else
                    stop();
            }
        }

        ~PrivateServer() { stop(); }

        // Asked to end first, so the server removes its socket and lock; killed only if it will not.
        void stop()
        {
            if (server != nullptr && server->isRunning() && pid > 0)
                ::kill ((pid_t) pid, SIGTERM);
            if (server != nullptr && ! server->waitForProcessToFinish (10000))
                server->kill();
            server = nullptr;
            pid = 0;
        }

        std::unique_ptr<juce::ChildProcess> server;
        int pid = 0;
        juce::String name;
    };

    /** This test program run as one side of the drag, on the private server; killed if it outlives the test. */
    struct Side
    {
        bool start (const juce::String& display, const char* variable, const juce::String& value, const char* test)
        {
            const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
            return process.start (juce::StringArray { "/usr/bin/env", "DISPLAY=" + display,
                                                      juce::String (variable) + "=" + value,
                                                      program.getFullPathName(),
                                                      juce::String ("--gtest_filter=MidiDragWindow.") + test },
                                  0);
        }

        ~Side()
        {
            if (process.isRunning())
                process.kill();
        }

        juce::ChildProcess process;
    };
}

// The receiving window; runs only inside the receiver process.
TEST (MidiDragWindow, DropReceiver)
{
    const auto out = juce::SystemStats::getEnvironmentVariable (receiverVariable, {});
    if (out.isEmpty())
        GTEST_SKIP() << "only as the drop receiver";

    DropTarget target (progressFileFor (out));
    target.setBounds (receiverBounds);
    target.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    target.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return target.isShowing(); }, 30000));
    readyFileFor (out).replaceWithText ("ready");

    EXPECT_TRUE (pumpUntil ([&] { return ! target.files.isEmpty(); }, 90000));
    juce::File (out).replaceWithText (target.files.joinIntoString ("\n"));
    target.removeFromDesktop();
}

// The dragging window; runs only inside the source process. The receiver's files tell it how far the drag got.
TEST (MidiDragWindow, DragSource)
{
    const auto fileName = juce::SystemStats::getEnvironmentVariable (sourceVariable, {});
    if (fileName.isEmpty())
        GTEST_SKIP() << "only as the drag source";

    const juce::File file (fileName);
    const auto out = fileName + ".dropped";
    FakePointer pointer;
    ASSERT_TRUE (pointer.ok());

    juce::Component source;
    MidiDragButton button;
    int made = 0;
    button.makeFile = [&] { ++made; return file; };
    source.addAndMakeVisible (button);
    button.setBounds (sourceBounds.withZeroOrigin());
    source.setBounds (sourceBounds);
    source.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    source.setVisible (true);

    // The press must land on the button: wait until its window is the one under the pointer.
    const juce::Point<int> pressAt { sourceBounds.getX() + 40, sourceBounds.getCentreY() };
    ASSERT_TRUE (pumpUntil ([&] { pointer.moveTo (pressAt); return source.isShowing() && pointer.overAWindow(); },
                            30000));
    pump (20);
    pointer.press (true);

    // Past the threshold one pixel at a time, then until the button has made its one file and started the drag.
    for (int dx = 1; dx <= 8; ++dx)
    {
        pointer.moveTo (pressAt.translated (dx, 0));
        pump (10);
    }
    EXPECT_TRUE (pumpUntil ([&] { return made > 0; }, 30000));

    // Over the receiver until it has seen the drag move twice: the framework sends a new position only after
    // the answer to the last, so by then the receiver's acceptance has reached this side and a release drops.
    const auto progress = progressFileFor (out);
    int step = 0;
    EXPECT_TRUE (pumpUntil ([&]
    {
        ++step;
        pointer.moveTo (receiverBounds.getCentre().translated ((step % 2) * 20 - 10, (step % 3) * 10 - 10));
        return readNumber (progress) >= 2;
    }, 60000, 40));
    pointer.press (false);

    // The receiver asks this side for the data after the release: serve it until the receiver has written it.
    EXPECT_TRUE (pumpUntil ([&] { return juce::File (out).existsAsFile(); }, 60000));
    madeFileFor (fileName).replaceWithText (juce::String (made));
    source.removeFromDesktop();
}

TEST (MidiDragWindow, TheFileLandsOnAnotherProgramsWindow)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("x11-drag");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());

    PrivateServer server (folder);
    if (server.name.isEmpty())
        GTEST_SKIP() << "no Xvfb to run a private X server";

    const auto file = folder.getChildFile ("Dragged chain.mid");
    file.replaceWithText ("MThd");
    const auto out = file.getFullPathName() + ".dropped";

    Side receiver, dragger;
    ASSERT_TRUE (receiver.start (server.name, receiverVariable, out, "DropReceiver"));
    ASSERT_TRUE (waitUntil ([&] { return readyFileFor (out).existsAsFile() || ! receiver.process.isRunning(); },
                            60000));
    ASSERT_TRUE (readyFileFor (out).existsAsFile()) << receiver.process.readAllProcessOutput();

    ASSERT_TRUE (dragger.start (server.name, sourceVariable, file.getFullPathName(), "DragSource"));
    EXPECT_TRUE (dragger.process.waitForProcessToFinish (150000));
    EXPECT_TRUE (receiver.process.waitForProcessToFinish (30000));

    EXPECT_EQ (readNumber (madeFileFor (file.getFullPathName())), 1);
    ASSERT_TRUE (juce::File (out).existsAsFile());
    EXPECT_EQ (juce::File (juce::File (out).loadFileAsString().trim()), file);
    EXPECT_EQ (dragger.process.getExitCode(), 0u);
    EXPECT_EQ (receiver.process.getExitCode(), 0u);

    folder.deleteRecursively();
}
