#include <ui/editor/WindowManagerAtoms.h>
#include <ui/shell/Shell.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

// Drags the button's file out of a window of the test onto a window of a second process that takes file drops,
// with the pointer moved by the X server's test extension, so the framework's own X11 drag and drop carries it.
// The receiver is this test program again, started with the drop helper's variable set; it must be another
// X client, as the framework hands a dragging pointer's motion over its own windows to the window it is over.
namespace
{
    const char* const helperVariable = "QUORVELLE_DROP_HELPER_OUT";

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
            motion = reinterpret_cast<int (*) (void*, int, int, int, unsigned long)> (dlsym (xtst, "XTestFakeMotionEvent"));
            button = reinterpret_cast<int (*) (void*, unsigned int, int, unsigned long)> (dlsym (xtst, "XTestFakeButtonEvent"));
            if (open != nullptr && flush != nullptr && motion != nullptr && button != nullptr)
                display = open (name);
        }

        bool ok() const { return display != nullptr; }
        void moveTo (int x, int y) { motion (display, -1, x, y, 0); flush (display); }
        void press (bool down) { button (display, 1, down ? 1 : 0, 0); flush (display); }

        void* x11 = nullptr;
        void* xtst = nullptr;
        void* display = nullptr;
        int (*flush) (void*) = nullptr;
        int (*motion) (void*, int, int, int, unsigned long) = nullptr;
        int (*button) (void*, unsigned int, int, unsigned long) = nullptr;
    };

    struct DropTarget : juce::Component, juce::FileDragAndDropTarget
    {
        bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
        void filesDropped (const juce::StringArray& f, int, int) override { files = f; }
        juce::StringArray files;
    };

    void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    juce::File testProgram()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    }
}

// The receiving window; runs only inside the helper process.
TEST (MidiDragWindow, DropHelper)
{
    const auto out = juce::SystemStats::getEnvironmentVariable (helperVariable, {});
    if (out.isEmpty())
        GTEST_SKIP() << "only as the drop helper";

    DropTarget target;
    target.setBounds (340, 240, 280, 200);   // xvfb-run's screen is 640 x 480
    target.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    target.setVisible (true);
    juce::File (out + ".ready").replaceWithText ("ready");

    for (int i = 0; i < 200 && target.files.isEmpty(); ++i)
        pump (25);

    juce::File (out).replaceWithText (target.files.joinIntoString ("\n"));
    target.removeFromDesktop();
}

TEST (MidiDragWindow, TheFileLandsOnAnotherProgramsWindow)
{
    // Moves the real X pointer across the display: run it alone, on a display no other test uses.
    if (juce::SystemStats::getEnvironmentVariable ("QUORVELLE_X11_DRAG_TEST", {}) != "1")
        GTEST_SKIP() << "set QUORVELLE_X11_DRAG_TEST=1 to drag onto another program's window";

    FakePointer pointer;
    if (! testsupport::windowManagerAtomsInterned || ! pointer.ok())
        GTEST_SKIP() << "no X server with the test extension";

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto file = folder.getChildFile ("Dragged chain.mid");
    file.replaceWithText ("MThd");
    const auto out = folder.getChildFile ("drop-helper.txt");
    out.deleteFile();
    juce::File (out.getFullPathName() + ".ready").deleteFile();

    // setenv reaches the child through the environment it inherits.
    setenv (helperVariable, out.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess helper;
    const bool launched = helper.start (juce::StringArray { testProgram().getFullPathName(),
                                                            "--gtest_filter=MidiDragWindow.DropHelper" }, 0);
    unsetenv (helperVariable);
    ASSERT_TRUE (launched);

    for (int i = 0; i < 200 && ! juce::File (out.getFullPathName() + ".ready").existsAsFile(); ++i)
        pump (25);
    pump (200);

    juce::Component source;
    MidiDragButton button;
    int made = 0;
    button.makeFile = [&] { ++made; return file; };
    source.addAndMakeVisible (button);
    button.setBounds (0, 0, 260, 60);
    source.setBounds (20, 240, 260, 60);
    source.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    source.setVisible (true);
    source.toFront (false);
    pump (300);

    // A modal box an earlier test left open would keep the press from the button.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pump (100);
    pointer.moveTo (10, 10);
    pump (100);
    pointer.moveTo (60, 270);
    pump (150);
    pointer.press (true);
    pump (100);
    for (int x = 65; x <= 110; x += 5)
    {
        pointer.moveTo (x, 270);
        pump (30);
    }
    for (int x = 200; x <= 500; x += 50)
    {
        pointer.moveTo (x, 300 + (x % 7));
        pump (60);
    }
    pump (200);
    pointer.press (false);

    for (int i = 0; i < 200 && ! out.existsAsFile(); ++i)
        pump (25);
    helper.waitForProcessToFinish (5000);

    EXPECT_EQ (made, 1);
    ASSERT_TRUE (out.existsAsFile());
    EXPECT_EQ (juce::File (out.loadFileAsString().trim()), file);

    source.removeFromDesktop();
}
