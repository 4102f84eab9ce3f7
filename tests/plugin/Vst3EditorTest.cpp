/*
 * Loads the built VST3 bundle, creates its editor and checks the size it opens at once it sits in
 * a desktop window. The window becomes a native one before the editor is added to it, and the
 * message loop runs after each of these steps so that the windowing work can take place. The size
 * check asks the editor itself, while the optional screenshot is read from the X server. At the
 * end the editor, the window and the instance are taken down in that order.
 */
#include <juce_audio_processors/juce_audio_processors.h>

#include <ui/editor/WindowManagerAtoms.h>
#include <ui/shell/EditorScale.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

// Opens the module's editor through the framework's own VST3 host, inside a window on the X display, as a DAW
// would. With QUORVELLE_SHOTS_DIR set, the screen is written there as a PNG to look at.
namespace
{
    /** The root window's pixels, read with the X library (the framework cannot read another module's window). */
    juce::Image grabScreen (int width, int height)
    {
        // The library is opened at run time and its functions are looked up by name, so this code
        // needs no X11 headers. A null at any stage gives an invalid image, which the caller
        // catches with isValid.
        void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return {};

        using OpenDisplay = void* (*) (const char*);
        using DefaultRoot = unsigned long (*) (void*);
        using GetImage = void* (*) (void*, unsigned long, int, int, unsigned int, unsigned int, unsigned long, int);
        using GetPixel = unsigned long (*) (void*, int, int);
        const auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        const auto root = reinterpret_cast<DefaultRoot> (dlsym (x11, "XDefaultRootWindow"));
        const auto getImage = reinterpret_cast<GetImage> (dlsym (x11, "XGetImage"));
        const auto getPixel = reinterpret_cast<GetPixel> (dlsym (x11, "XGetPixel"));
        if (open == nullptr || root == nullptr || getImage == nullptr || getPixel == nullptr)
            return {};

        void* display = open (nullptr);
        if (display == nullptr)
            return {};

        // The mask ~0ul asks for all bit planes. XGetImage needs a rectangle that lies within the
        // root window; it starts at the origin, where the test also places its own window.
        void* shot = getImage (display, root (display), 0, 0, (unsigned) width, (unsigned) height, ~0ul, 2 /* ZPixmap */);
        if (shot == nullptr)
            return {};

        juce::Image image (juce::Image::RGB, width, height, false);
        // The low 24 bits of an X pixel are taken as the colour and alpha is forced to opaque, so
        // 0x00112233 becomes 0xff112233.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) (0xff000000u | (getPixel (shot, x, y) & 0xffffffu))));
        return image;
    }

    struct HostWindow : public juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    };
}

TEST (Vst3Editor, OpensAtTheProcessorScaleInAHostWindow)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    const juce::File bundle (juce::String (QUORVELLE_VST3_BUNDLE));
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    ASSERT_EQ (found.size(), 1);

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    HostWindow window;
    // An editor that reports a zero size still gets a window of at least one pixel each way.
    window.setBounds (0, 0, juce::jmax (1, editor->getWidth()), juce::jmax (1, editor->getHeight()));
    window.addToDesktop (0);
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    window.addAndMakeVisible (*editor);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);

    // No preferences and no state: scale 0.8, unless the display is too small for it.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // With room for scale 0.8 the editor should measure 1344 by 688. If the display allowed only
    // 0.5, it would be 840 by 430. The tolerance of one pixel covers rounding to whole pixels.
    const float scale = juce::jmin (0.8f, editorscale::displayScale (display->userArea, false, 860));
    EXPECT_NEAR (editor->getWidth(), 1680.0f * scale, 1.0f);
    EXPECT_NEAR (editor->getHeight(), 860.0f * scale, 1.0f);

    const auto folder = juce::SystemStats::getEnvironmentVariable ("QUORVELLE_SHOTS_DIR", {});
    if (folder.isNotEmpty())
    {
        const auto image = grabScreen (editor->getWidth(), editor->getHeight());
        ASSERT_TRUE (image.isValid());
        juce::File (folder).createDirectory();
        const auto file = juce::File (folder).getChildFile ("vst3-editor.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        EXPECT_TRUE (out.openedOk() && png.writeImageToStream (image, out));
    }

    // The embedded view goes before the window that holds it.
    editor.reset();
    window.removeFromDesktop();
    instance.reset();
}
