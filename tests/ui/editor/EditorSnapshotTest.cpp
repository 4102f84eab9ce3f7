#include "EditorRig.h"

using namespace editortest;

// Paints the whole editor as a host would show it. With QUORVELLE_SHOTS_DIR set, every combination of scale,
// skin and language is written there as a PNG to look at; without it one picture is painted and checked.
namespace
{
    juce::Image paintEditor (int skinIndex, int language, float scale, bool standalone, int folded = 0, int tab = -1)
    {
        ProcessorRig rig (standalone);
        writePreference ("skin", skinIndex);
        writePreference ("advanced", true);
        writePreference ("folded", folded);
        rig.processor->language = language;

        // A tab asked for opens on a short chain, so the views have something to show.
        if (tab >= 0)
        {
            rig.processor->viewIndex = tab;
            rig.processor->editChain ([] (theory::Progression& chain)
            {
                const int degrees[] { 0, 5, 3, 4 };
                chain.count = 4;
                for (int i = 0; i < 4; ++i)
                {
                    chain.slots[(size_t) i] = theory::Slot {};
                    chain.slots[(size_t) i].degree = degrees[i];
                    chain.slots[(size_t) i].type = i == 3 ? 3 : 0;
                }
            });
            rig.processor->setSelection (1, 0);

            // The other languages show the other instrument and score mode, with their longer captions.
            if (language != 1)
            {
                rig.processor->resultInstrument = 3;
                rig.processor->scoreMode = 2;
            }
        }

        std::unique_ptr<ChordPlayerEditor> editor (dynamic_cast<ChordPlayerEditor*> (rig.processor->createEditor()));
        const auto size = editorscale::sizeAtScale (scale, editor->baseHeight());
        editor->setSize (size.x, size.y);
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        editor.reset();
        languageIndex.store (1);
        return image;
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }
}

TEST (EditorSnapshot, PaintsTheWholeEditorAtEveryScale)
{
    const auto image = paintEditor (0, 1, 0.8f, false);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1344);
    EXPECT_EQ (image.getHeight(), 688);

    // The window colour shows at the corner, a card inside the header.
    EXPECT_EQ (image.getPixelAt (1, 1).withAlpha (1.0f), juce::Colour (skin::builtInSkin (0).colours[0]));
    EXPECT_NE (image.getPixelAt (400, 40), image.getPixelAt (1, 1));

    const auto folder = juce::SystemStats::getEnvironmentVariable ("QUORVELLE_SHOTS_DIR", {});
    if (folder.isEmpty())
        return;

    const juce::File out (folder);
    out.createDirectory();
    for (const float scale : { 0.5f, 0.8f, 1.3f })
        for (const int skinIndex : { 0, 1, 10 })
            for (const int language : { 1, 0, 6, 7 })
            {
                const auto name = "editor-s" + juce::String (scale, 1) + "-skin" + juce::String (skinIndex) + "-lang"
                                  + juce::String (language) + ".png";
                EXPECT_TRUE (writePng (paintEditor (skinIndex, language, scale, false), out.getChildFile (name)));
            }

    EXPECT_TRUE (writePng (paintEditor (1, 1, 0.8f, true), out.getChildFile ("standalone-skin1.png")));
    EXPECT_TRUE (writePng (paintEditor (0, 1, 0.8f, false, 15), out.getChildFile ("plugin-folded15.png")));

    for (int tab = 0; tab < panellayout::numTabs; ++tab)
        for (const int skinIndex : { 0, 1 })
            for (const int language : { 1, 6, 3 })
            {
                const auto name = "tab" + juce::String (tab) + "-skin" + juce::String (skinIndex) + "-lang"
                                  + juce::String (language) + ".png";
                EXPECT_TRUE (writePng (paintEditor (skinIndex, language, 1.0f, false, 0, tab), out.getChildFile (name)));
            }
}
