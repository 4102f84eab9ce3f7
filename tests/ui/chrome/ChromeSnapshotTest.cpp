/*
 * Drives a real editor through its header widgets and takes a picture of each state. paintChrome
 * handles one skin and language: it opens a widget, fixes its hover state, snaps the panel and
 * hides the widget again so that it doesn't cover the next picture. Shots counts the pictures and
 * writes them when it has a folder. The last test walks the tour in an editor on the desktop,
 * where showing and hiding are real.
 */
#include <ui/editor/EditorRig.h>

using namespace editortest;

// Paints the header, the skin picker, the overlays and every step of the guide. With QUORVELLE_SHOTS_DIR set they
// are written there as PNGs to look at (skins 0, 1, 10; Russian, English, German, Japanese, Chinese); without it one
// set is painted and checked.
namespace
{
    // Returns false when the file can't be opened or the encoder fails. The old file is deleted
    // first because juce::FileOutputStream appends to an existing one, which would leave the old
    // picture in front.
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    // Draws the menu row by row with the panel's look and feel, since a popup opens in a window of
    // its own and would be absent from a panel snapshot. The image has room for eight rows of 26
    // pixels; row 2 is drawn highlighted to show that look too.
    juce::Image languageMenuImage (MainPanel& panel)
    {
        const auto menu = headermenus::languageMenu (languageIndex.load());
        juce::Image image (juce::Image::ARGB, 220, 8 * 26, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        panel.lookAndFeel.drawPopupMenuBackground (g, 220, 8 * 26);
        int row = 0;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++row)
        {
            const auto& item = it.getItem();
            // Undoes setOrigin after each row. Otherwise the offsets would add up and row 2 would
            // start at 26 + 52 = 78 instead of 52.
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (0, row * 26);
            panel.lookAndFeel.drawPopupMenuItem (g, { 0, 0, 220, 26 }, false, true, row == 2, item.isTicked, false,
                                                 item.text, {}, nullptr, nullptr);
        }
        return image;
    }

    struct Shots
    {
        explicit Shots (juce::File folder) : out (folder) { out.createDirectory(); }

        void add (const juce::String& name, const juce::Image& image)
        {
            // Counted before the folder check, so the total doesn't depend on whether anything is
            // written.
            ++count;
            if (out != juce::File())
                EXPECT_TRUE (writePng (image, out.getChildFile (name + ".png")));
        }

        juce::File out;
        int count = 0;
    };

    // Takes four pictures, and with all set also the about box, the update notice and one for each
    // step of the tour. The rig is standalone for language 1 only, so a full run covers both
    // forms.
    void paintChrome (Shots& shots, int skinIndex, int language, bool all)
    {
        ProcessorRig rig (language == 1);
        // Skin, advanced mode and language are set before the editor is created, so that it is
        // built with them.
        writePreference ("skin", skinIndex);
        writePreference ("advanced", true);
        rig.processor->language = language;

        std::unique_ptr<ChordPlayerEditor> editor (dynamic_cast<ChordPlayerEditor*> (rig.processor->createEditor()));
        editor->setSize (1680, editor->baseHeight());
        auto& panel = *editor->getPanel();
        // Skin 10 in language 6 gives "s10-l6", so its header goes to header-s10-l6.png and no two
        // combinations share a file.
        const auto tag = "s" + juce::String (skinIndex) + "-l" + juce::String (language);
        // Clips to the panel, so an area widened past its edge, as the header's may be, is cut
        // there.
        const auto snap = [&] (juce::Rectangle<int> area) { return panel.createComponentSnapshot (area, true, 1.0f); };

        shots.add ("header-" + tag, snap (panel.headerBox.expanded (14, 12)));
        shots.add ("language-menu-" + tag, languageMenuImage (panel));

        panel.skinButton.triggerClick();
        // triggerClick only posts a message; the picker opens once the message loop has run.
        pump (5);
        // No mouse is involved, so the hovered tile and slot are set by hand.
        panel.skinPicker.hoveredTile = 4;
        panel.skinPicker.hoveredSlot = 1;
        shots.add ("skinpicker-" + tag, snap (panel.getLocalBounds()));
        panel.skinPicker.setVisible (false);

        headermenus::applyHelpChoice (panel, 2);
        // Page 5 is open while row 2 is hovered, so one picture shows both row states.
        panel.helpOverlay.showPage (5);
        panel.helpOverlay.hoveredPage = 2;
        shots.add ("help-" + tag, snap (panel.getLocalBounds()));
        panel.helpOverlay.setVisible (false);

        if (! all)
            return;

        panel.aboutOverlay.setVisible (true);
        panel.aboutOverlay.toFront (false);
        shots.add ("about-" + tag, snap (panel.getLocalBounds()));
        panel.aboutOverlay.setVisible (false);

        panel.updateOverlay.show ("1.4.0");
        shots.add ("update-" + tag, snap (panel.getLocalBounds()));
        panel.updateOverlay.setVisible (false);
        // The flag is global and outlives this panel; cleared, it lets a later poll offer the
        // notice again.
        updatecheck::noticeShown = false;

        // The tour walked with its own buttons, as the user does.
        headermenus::applyHelpChoice (panel, 1);
        const int steps = (int) panel.quickGuide.steps.size();
        for (int step = 0; step < steps; ++step)
        {
            EXPECT_EQ (panel.quickGuide.stepIndex, step);
            shots.add ("guide-" + tag + "-step" + juce::String (step + 1), snap (panel.getLocalBounds()));
            panel.quickGuide.nextButton.triggerClick();
            pump (5);
        }
        // The Next click on the last step closes the tour and records it as seen.
        EXPECT_FALSE (panel.quickGuide.isVisible());
        EXPECT_TRUE (readPreferenceBool ("guideSeen", false));
        panel.quickGuide.setVisible (false);
        editor.reset();
        languageIndex.store (1);
    }
}

TEST (ChromeSnapshot, PaintsTheHeaderThePickerAndTheOverlays)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("QUORVELLE_SHOTS_DIR", {});
    Shots shots (folder.isEmpty() ? juce::File() : juce::File (folder));

    if (folder.isEmpty())
    {
        // One language whose script needs its own face; the picture must hold more than the dimmed panel.
        ProcessorRig rig;
        rig.processor->language = 6;
        std::unique_ptr<ChordPlayerEditor> editor (dynamic_cast<ChordPlayerEditor*> (rig.processor->createEditor()));
        editor->setSize (1680, editor->baseHeight());
        auto& panel = *editor->getPanel();
        headermenus::applyHelpChoice (panel, 2);
        const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
        EXPECT_NE (image.getPixelAt (200, 130), image.getPixelAt (60, 30));   // the shown page's row over the dimmed edge
        EXPECT_NE (image.getPixelAt (120, 85), image.getPixelAt (110, 85));   // the heading's first glyph
        editor.reset();
        // languageIndex is global too, so it is set to 1 for the tests that follow.
        languageIndex.store (1);
        return;
    }

    // Fifteen combinations, nine of them in full. The four basic pictures of each already make 60,
    // well over the limit checked below.
    for (const int skinIndex : { 0, 1, 10 })
        for (const int language : { 0, 1, 3, 6, 7 })
            paintChrome (shots, skinIndex, language, skinIndex == 0 || language == 1 || language == 6);
    EXPECT_GT (shots.count, 40);
}

TEST (ChromeSnapshot, TheTourWalksOnAnEditorWindow)
{
    for (const bool standalone : { false, true })
    {
        ProcessorRig rig (standalone);
        std::unique_ptr<ChordPlayerEditor> editor (dynamic_cast<ChordPlayerEditor*> (rig.processor->createEditor()));
        // 1344 is 1680 at scale 0.8, so the tour is also checked on a scaled editor.
        editor->setSize (1344, editorscale::sizeAtScale (0.8f, editor->baseHeight()).y);
        // isShowing is true only for a component whose top-level parent is on the desktop, so both
        // this and setVisible are needed.
        editor->addToDesktop (0);
        editor->setVisible (true);
        auto& panel = *editor->getPanel();

        headermenus::applyHelpChoice (panel, 1);
        pump (10);
        ASSERT_TRUE (panel.quickGuide.isShowing());
        // Nine steps numbered from 0: Back is hidden on the first, and Next on step 8 closes the
        // tour.
        for (int step = 0; step < 9; ++step)
        {
            EXPECT_EQ (panel.quickGuide.stepIndex, step);
            EXPECT_EQ (panel.quickGuide.backButton.isVisible(), step > 0);
            const auto card = panel.quickGuide.card;
            EXPECT_TRUE (panel.getLocalBounds().contains (card)) << step << " " << card.toString();
            panel.quickGuide.nextButton.triggerClick();
            pump (5);
        }
        EXPECT_FALSE (panel.quickGuide.isVisible());
        editor->removeFromDesktop();
        editor.reset();
    }
}
