#include "ClapTestHost.h"

#include <plugin/clap/clap.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>

using namespace claptest;

// The wrapper's editor side around a stand-in processor whose editor is resizable within limits: it runs in this
// process, so it needs no editor of the instrument's own.
namespace
{
    class StandInProcessor : public juce::AudioProcessor
    {
    public:
        StandInProcessor() : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo()))
        {
            addParameter (new juce::AudioParameterFloat (juce::ParameterID ("level", 1), "Level", 0.0f, 1.0f, 0.5f));
        }

        const juce::String getName() const override { return "Stand-in"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        using juce::AudioProcessor::processBlock;
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        bool hasEditor() const override { return true; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}

        juce::AudioProcessorEditor* createEditor() override
        {
            auto* editor = new juce::GenericAudioProcessorEditor (*this);
            // The host may resize the editor, but it gets no corner handle. The limits set next
            // are the ones that the adjustSize cases in the test expect.
            editor->setResizable (true, false);
            editor->setResizeLimits (300, 200, 1200, 900);
            editor->setSize (400, 300);
            return editor;
        }
    };

    void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    ::Window parentOf (Display* display, ::Window window)
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        // Xlib also allocates the list of children, which has to be freed although only the parent
        // is wanted.
        XQueryTree (display, window, &root, &parent, &children, &count);
        if (children != nullptr)
            XFree (children);
        return parent;
    }
}

TEST (ClapGuiEmbedding, EditorLivesInTheHostsWindowAndKeepsToItsLimits)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";

    // Hosts keep X errors from ending the process; without a window manager the framework meets a few.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    StandInProcessor processor;
    TestHost host;
    clapwrapper::ClapGui gui (processor, *host.table());
    ASSERT_TRUE (gui.available());

    // Only an embedded X11 window is accepted: another window system and a floating window are
    // both refused, and neither refusal keeps the create after them from succeeding.
    EXPECT_FALSE (gui.create ("win32", false));
    EXPECT_FALSE (gui.create (clap::windowApiX11, true));
    ASSERT_TRUE (gui.create (clap::windowApiX11, false));
    ASSERT_NE (gui.editorForTests(), nullptr);

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1400, 1000, 0, 0, 0);
    XMapWindow (display, parent);
    // The editor's windows are made over a different connection, so the server must have created
    // this window before setParent names it. XSync waits until it has.
    XSync (display, False);

    clap::window window {};
    window.api = clap::windowApiX11;
    window.x11 = parent;
    ASSERT_TRUE (gui.setParent (&window));
    EXPECT_TRUE (gui.show());
    pump (100);

    auto* editor = gui.editorForTests();
    ASSERT_NE (editor->getPeer(), nullptr);
    const auto editorWindow = (::Window) reinterpret_cast<std::uintptr_t> (editor->getPeer()->getNativeHandle());
    XSync (display, False);
    EXPECT_EQ (parentOf (display, editorWindow), parent);

    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE (gui.getSize (width, height));
    EXPECT_EQ (width, 400u);
    EXPECT_EQ (height, 300u);
    EXPECT_TRUE (gui.canResize());

    clap::gui_resize_hints hints {};
    ASSERT_TRUE (gui.getResizeHints (hints));
    EXPECT_TRUE (hints.can_resize_horizontally);
    EXPECT_TRUE (hints.can_resize_vertically);

    // Sizes are brought inside the editor's limits; a size inside them is taken as it is.
    struct Case { std::uint32_t w, h, expectedW, expectedH; };
    for (const auto& c : { Case { 5000, 5000, 1200, 900 }, Case { 10, 10, 300, 200 }, Case { 800, 600, 800, 600 } })
    {
        auto w = c.w, h = c.h;
        ASSERT_TRUE (gui.adjustSize (w, h));
        EXPECT_EQ (w, c.expectedW);
        EXPECT_EQ (h, c.expectedH);
    }

    EXPECT_TRUE (gui.setSize (800, 600));
    pump (50);
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 600);
    // A size set by the host must not be sent back to it as a request, or the host and the editor
    // could keep answering each other.
    EXPECT_TRUE (host.resizeRequests.empty()) << "the host's own resize came back as a request";

    // The call returns false because the size is outside the limits, yet the editor still moves to
    // the nearest width allowed, 1200.
    EXPECT_FALSE (gui.setSize (5000, 5000));
    EXPECT_EQ (editor->getWidth(), 1200);

    // A resize the editor makes itself is asked of the host.
    editor->setSize (500, 400);
    // 500 by 400 did not come through gui.setSize, so this change has to reach the host, whose
    // window must follow the editor.
    ASSERT_FALSE (host.resizeRequests.empty());
    EXPECT_EQ (host.resizeRequests.back(), std::make_pair (500u, 400u));

    EXPECT_TRUE (gui.hide());
    gui.destroy();
    pump (50);
    EXPECT_EQ (gui.editorForTests(), nullptr);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    std::uint32_t w = 0, h = 0;
    // After destroy there is no editor to measure, so getSize reports failure instead of a size.
    EXPECT_FALSE (gui.getSize (w, h));

    // Destroying an X window destroys its children too, so the host's window goes only after the
    // editor inside it has been taken down.
    XDestroyWindow (display, parent);
    XCloseDisplay (display);
}
