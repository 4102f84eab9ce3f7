/*
 * Builds a whole editor over a fresh processor, forces one display state into the panel and
 * snapshots the area around the chain card. The test counts accent-coloured pixels for two of the
 * states, then, if the environment variable names a folder, exports a grid of skins, languages and
 * states as PNGs. Each picture gets its own processor and editor, while the palette, the
 * preferences and the language index are shared, so the order of painting and measuring matters.
 */
#include <ui/editor/EditorRig.h>

using namespace editortest;

// Paints the chain card under the listening overlay and under the side-chain panel. With QUORVELLE_SHOTS_DIR set,
// a few skins and languages are written there as PNGs to look at.
namespace
{
    // The enumerators index the file-name array in the test below, so both lists must keep the
    // same order.
    enum class Shot { listening, dropHint, sideChainWaiting, sideChainSilent, libraryCaption };

    juce::Image paintChainCard (int skinIndex, int language, Shot shot)
    {
        ProcessorRig rig (false);
        writePreference ("skin", skinIndex);
        rig.processor->language = language;

        std::unique_ptr<ChordPlayerEditor> editor (dynamic_cast<ChordPlayerEditor*> (rig.processor->createEditor()));
        editor->setSize (editorscale::sizeAtScale (1.0f, editor->baseHeight()).x,
                         editorscale::sizeAtScale (1.0f, editor->baseHeight()).y);
        auto& panel = *editor->getPanel();
        auto& capture = rig.processor->sideChainCapture;

        if (shot == Shot::listening)
            panel.audioFrontEnd.analysisName = juce::String::fromUTF8 ("Very Long Song Title With Many Words (Live at the Old Hall, 1979 remaster)");
        else if (shot == Shot::dropHint)
            panel.audioFrontEnd.fileDragOver = true;
        else if (shot == Shot::libraryCaption)
        {
            // The longest category name, on its last item.
            const auto& categories = library::categories();
            // Lengths are compared after translation, so the winner depends on the language; on a
            // tie the earlier category stays.
            int longest = 0;
            for (int c = 0; c < (int) categories.size(); ++c)
                if (localise (categories[(size_t) c].name).length() > localise (categories[(size_t) longest].name).length())
                    longest = c;
            panel.library.applyMood (longest, (int) categories[(size_t) longest].items.size() - 1);
        }
        else
        {
            capture.state = shot == Shot::sideChainWaiting ? SideChainCapture::armed : SideChainCapture::capturing;
            capture.barsCaptured = 2;
            capture.level = 0.0f;
            // Ticked by hand, so the panel takes up the capture values set above without waiting
            // for a running timer.
            panel.panelTimer.tick();
        }

        auto image = editor->createComponentSnapshot (panel.chainCardBox.expanded (10), true, 1.0f);
        capture.state = SideChainCapture::idle;
        editor.reset();
        // The index outlives this call, so a fixed value is stored to keep the painted language
        // out of later tests.
        languageIndex.store (1);
        return image;
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // A JUCE file stream appends to an existing file, so an old picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    /** Pixels of the accent colour (skin colour 7) in the middle band, where the overlay's text is. */
    int accentPixelsInTheMiddle (const juce::Image& image)
    {
        const auto accent = skin::palette.colourAt (7);
        int count = 0;
        // Every second column is sampled: a width of 1160 gives x from 60 to 1098, 520 samples a
        // row.
        for (int y = image.getHeight() / 3; y < image.getHeight() * 2 / 3; ++y)
            for (int x = 60; x < image.getWidth() - 60; x += 2)
            {
                const auto c = image.getPixelAt (x, y);
                // The three channel differences are added up: 13 off in each gives 39 and counts,
                // 14 in each gives 42 and does not.
                if (std::abs (c.getRed() - accent.getRed()) + std::abs (c.getGreen() - accent.getGreen())
                        + std::abs (c.getBlue() - accent.getBlue()) < 40)
                    ++count;
            }
        return count;
    }
}

TEST (ListeningSnapshot, TheOverlayAndTheSideChainPanelCoverTheChainCard)
{
    for (const auto shot : { Shot::listening, Shot::sideChainSilent })
    {
        const auto image = paintChainCard (0, 0, shot);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), 1160);
        EXPECT_GT (accentPixelsInTheMiddle (image), 200);
    }

    const auto folder = juce::SystemStats::getEnvironmentVariable ("QUORVELLE_SHOTS_DIR", {});
    if (folder.isEmpty())
        return;

    const juce::File out (folder);
    out.createDirectory();
    const char* const names[] = { "listening", "drop", "sidechain-waiting", "sidechain-silent", "library" };
    for (const int skinIndex : { 0, 1, 10 })
        for (const int language : { 0, 1, 3, 6, 7 })
            for (const auto shot : { Shot::listening, Shot::dropHint, Shot::sideChainWaiting, Shot::sideChainSilent,
                                     Shot::libraryCaption })
                EXPECT_TRUE (writePng (paintChainCard (skinIndex, language, shot),
                                       out.getChildFile (juce::String (names[(int) shot]) + "-skin" + juce::String (skinIndex)
                                                         + "-lang" + juce::String (language) + ".png")));
}
