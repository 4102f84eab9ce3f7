/*
 * Checks what stands behind the header: how menu ids map to choices, which areas the tour points
 * at, and what the skin picker, the update notice and the custom colour box store and show. Menus
 * are read as data without being opened. The other tests build a panel or an editor on a
 * ProcessorRig, trigger it and pump the message loop where the effect arrives later. Preferences,
 * the language index, the palette in force and the update check outlive a panel, so several tests
 * set them first or put them back at the end.
 */
#include <ui/editor/EditorRig.h>
#include <ui/mainpanel/MenuWalk.h>

#include <cstdlib>
#include <regex>

using namespace editortest;

namespace
{
    // Makes the update check report a chosen version for as long as the object lives. The variable
    // has to be set before start, and the reset drops the result of an earlier check. Declare it
    // before the panel: locals are destroyed in reverse order, so the panel is gone before the
    // check is reset.
    struct FakeUpdate
    {
        explicit FakeUpdate (const char* version)
        {
            setenv ("QV_FAKE_UPDATE", version, 1);
            updatecheck::resetForTesting();
            updatecheck::start();
        }

        ~FakeUpdate()
        {
            setenv ("QV_FAKE_UPDATE", "", 1);
            updatecheck::resetForTesting();
        }
    };
}

TEST (HeaderMenus, LanguageMenuListsEnglishFirstAndTicksTheCurrent)
{
    const auto menu = headermenus::languageMenu (3);
    // An id is the language index plus one, because JUCE returns 0 for a dismissed menu. English
    // is index 1, so id 2 leads the list, and the current index 3 ticks id 4.
    EXPECT_EQ (menuwalk::ids (menu), (std::vector<int> { 2, 1, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ (menuwalk::find (menu, 7).text, juce::String::fromUTF8 ("日本語"));
    EXPECT_EQ (menuwalk::find (menu, 8).text, juce::String::fromUTF8 ("中文"));
    for (const auto& line : menuwalk::lines (menu))
        EXPECT_EQ (line.ticked, line.id == 4) << line.id;

    EXPECT_EQ (headermenus::languageChoice (4, 3), -1);   // the language in force
    EXPECT_EQ (headermenus::languageChoice (0, 3), -1);   // dismissed
    // Id 7 is index 6 and differs from the current 3, so it is passed on; -1 means there is
    // nothing to change.
    EXPECT_EQ (headermenus::languageChoice (7, 3), 6);
}

TEST (HeaderMenus, WindowSizeMenuTicksOnlyTheNearSize)
{
    struct Case { float scale; int ticked; };
    // Size ids are percentages. A scale of 0.84 is still near enough to tick 80, while 0.85 ticks
    // nothing; -1 marks the cases without a tick.
    for (const auto c : { Case { 1.0f, 100 }, Case { 0.85f, -1 }, Case { 0.8f, 80 }, Case { 0.84f, 80 }, Case { 1.3f, 130 },
                          Case { 0.3f, -1 } })
    {
        const auto menu = headermenus::windowSizeMenu (c.scale);
        const auto lines = menuwalk::lines (menu);
        ASSERT_EQ (lines.size(), 11u);
        EXPECT_TRUE (lines[0].header);
        EXPECT_EQ (lines[1].id, 1);
        for (const auto& line : lines)
            EXPECT_EQ (line.ticked, line.id == c.ticked) << c.scale << " " << line.id;
    }

    // Id 1 is no percentage: it yields 0, while a dismissed menu yields -1, so a caller has to
    // tell the two apart. Other ids are divided by 100 as floats.
    EXPECT_EQ (headermenus::windowSizeChoice (1), 0.0f);
    EXPECT_EQ (headermenus::windowSizeChoice (0), -1.0f);
    EXPECT_FLOAT_EQ (headermenus::windowSizeChoice (130), 1.3f);   // never the integer quotient 1
    EXPECT_FLOAT_EQ (headermenus::windowSizeChoice (50), 0.5f);

    EXPECT_EQ (menuwalk::ids (headermenus::helpMenu()), (std::vector<int> { 1, 2 }));
}

TEST (HeaderMenus, HelpChoicesOpenTheTourOrTheManual)
{
    ProcessorRig rig;
    // Starts away from view 0 so that the tour's switch to that view can be seen below.
    rig.processor->viewIndex = 4;
    MainPanel panel (*rig.processor);

    headermenus::applyHelpChoice (panel, 0);
    EXPECT_FALSE (panel.helpOverlay.isVisible());
    EXPECT_FALSE (panel.quickGuide.isVisible());

    headermenus::applyHelpChoice (panel, 2);
    EXPECT_TRUE (panel.helpOverlay.isVisible());
    panel.helpOverlay.setVisible (false);

    // A tour left at step 5 has to begin at step 0 when it is opened again.
    panel.quickGuide.stepIndex = 5;
    headermenus::applyHelpChoice (panel, 1);
    EXPECT_TRUE (panel.quickGuide.isVisible());
    EXPECT_EQ (panel.quickGuide.stepIndex, 0);
    EXPECT_EQ (rig.processor->viewIndex, 0);
    // The guide covers the whole panel, not just the area it points at.
    EXPECT_EQ (panel.quickGuide.getBounds(), panel.getLocalBounds());
}

TEST (GuideSteps, NineStepsOverTheLayoutInForce)
{
    for (const bool standalone : { false, true })
    {
        ProcessorRig rig (standalone);
        MainPanel panel (*rig.processor);
        auto& steps = panel.quickGuide.steps;
        ASSERT_EQ (steps.size(), 9u);

        // The first step points at nothing, so its target is an empty function and must be tested
        // before it is called.
        EXPECT_FALSE ((bool) steps[0].target);
        const auto header = steps[1].target();
        // The area runs from the key box to the style box with 6 pixels to spare on either side.
        EXPECT_EQ (header.getX(), panel.keyCombo.getX() - 6);
        EXPECT_EQ (header.getRight(), panel.styleCombo.getRight() + 6);
        EXPECT_EQ (header.getY(), panel.headerBox.getY() + 6);
        EXPECT_EQ (steps[2].target(), panel.mainCardBox);
        EXPECT_EQ (steps[3].target(), panel.chainCardBox);
        // The width is the right edge minus the left one. With the library button at x 100 and the
        // save button ending at 500, the area starts at 94 and is 506 - 94 = 412 wide.
        EXPECT_EQ (steps[4].target(), juce::Rectangle<int> (panel.libraryButton.getX() - 6, panel.chainCardBox.getY() + 2,
                                                           panel.saveAsNewButton.getRight() + 6 - (panel.libraryButton.getX() - 6), 36));
        EXPECT_EQ (steps[5].target(), panel.soundCardBox.getUnion (panel.melodyCardBox));
        EXPECT_EQ (steps[6].target(), panel.keyboardCardBox);
        EXPECT_EQ (steps[7].target(), panel.advancedToggle.getBounds());
        EXPECT_EQ (steps[8].target(), panel.playButton.getBounds());

        const auto keyboardText = juce::String::fromUTF8 (steps[6].text);
        // Only the standalone text mentions the computer's keys, and only the hosted one mentions
        // the DAW.
        EXPECT_EQ (keyboardText.contains (juce::String::fromUTF8 ("клавишах компьютера")), standalone);
        EXPECT_EQ (keyboardText.contains ("DAW"), ! standalone);
    }

    const juce::Rectangle<int> sound (1182, 100, 470, 200);
    // An empty rectangle on either side adds nothing. Two real ones span from the upper top to the
    // lower bottom: 100 to 600, hence the height of 500.
    EXPECT_EQ (guidesteps::enclosing (sound, {}), sound);
    EXPECT_EQ (guidesteps::enclosing ({}, sound), sound);
    EXPECT_EQ (guidesteps::enclosing (sound, { 1182, 500, 470, 100 }), juce::Rectangle<int> (1182, 100, 470, 500));
}

TEST (HeaderChrome, SkinPickerShowsEverySkinAndStoresTheChoice)
{
    ProcessorRig rig;
    MainPanel panel (*rig.processor);
    std::vector<int> changes;
    panel.onSkinChange = [&] (int i) { changes.push_back (i); };

    // Thirteen entries, with the custom skin last at index 12.
    ASSERT_EQ (panel.skinPicker.previews.size(), 13u);
    EXPECT_EQ (panel.skinPicker.names[0], localise ("Графит"));
    EXPECT_EQ (panel.skinPicker.names[12], localise ("Свой"));
    EXPECT_EQ (panel.skinPicker.previews[1].backdropStyle, skin::makePalette (1, skin::loadCustomSkin()).backdropStyle);
    EXPECT_EQ (skin::palette.skinIndex, 0);   // building the previews leaves the skin in force alone

    // Changed after the panel was built: the picker has to take the scale when it opens, not when
    // it is constructed.
    rig.processor->uiScale = 1.1f;
    EXPECT_FALSE (panel.skinPicker.isVisible());
    panel.skinButton.triggerClick();
    pump();
    EXPECT_TRUE (panel.skinPicker.isVisible());
    EXPECT_FLOAT_EQ (panel.skinPicker.currentScale, 1.1f);

    // Calls the picker's callback directly. The choice must be both stored and announced through
    // onSkinChange.
    panel.skinPicker.onSkin (5);
    EXPECT_EQ (readPreferenceInt ("skin", -1), 5);
    EXPECT_EQ (changes, std::vector<int> { 5 });
}

TEST (HeaderChrome, ANewerVersionTurnsTheCreditIntoAnUpdateLinkAndOffersTheNoticeOnce)
{
    ProcessorRig rig;
    // The link text below is compared in English.
    languageIndex.store (1);
    writePreference (preferenceKeys::updateSkipped, "");
    {
        FakeUpdate fake ("1.4.0");
        MainPanel panel (*rig.processor);
        // Polls by hand instead of waiting for the panel's own tick.
        updatenotice::poll (panel);
        EXPECT_TRUE (panel.updateLink.isVisible());
        EXPECT_FALSE (panel.creditLink.isVisible());
        EXPECT_EQ (panel.updateLink.getButtonText(), juce::String::fromUTF8 ("⬆ Update to 1.4.0"));
        EXPECT_EQ (panel.updateLink.getAddress(), updatecheck::siteBase() + "/#download");
        EXPECT_TRUE (panel.updateOverlay.isVisible());

        // The box is ticked before skipVersion runs, and the skipped version is then found in the
        // preferences.
        panel.updateOverlay.dontShowToggle.setToggleState (true, juce::dontSendNotification);
        panel.updateOverlay.skipVersion();
    }
    EXPECT_EQ (readPreferenceText (preferenceKeys::updateSkipped), "1.4.0");

    // The next process: the link again, the notice not for the skipped version.
    {
        FakeUpdate fake ("1.4.0");
        MainPanel panel (*rig.processor);
        updatenotice::poll (panel);
        // A second poll must not bring the notice back either.
        updatenotice::poll (panel);
        EXPECT_TRUE (panel.updateLink.isVisible());
        EXPECT_FALSE (panel.updateOverlay.isVisible());
    }
    {
        // The skip covers 1.4.0 only, so a later version is offered again.
        FakeUpdate fake ("1.5.0");
        MainPanel panel (*rig.processor);
        EXPECT_TRUE (panel.updateOverlay.isVisible());   // the panel's first tick already offers it

        // Not over another overlay.
        panel.updateOverlay.setVisible (false);
        // With the flag cleared, the open help overlay is the only thing left to hold the notice
        // back. Being held back doesn't use the notice up: the poll after the overlay closes shows
        // it.
        updatecheck::noticeShown = false;
        panel.helpOverlay.setVisible (true);
        updatenotice::poll (panel);
        EXPECT_FALSE (panel.updateOverlay.isVisible());
        panel.helpOverlay.setVisible (false);
        updatenotice::poll (panel);
        EXPECT_TRUE (panel.updateOverlay.isVisible());
    }
    {
        FakeUpdate none ("");
        MainPanel panel (*rig.processor);
        updatenotice::poll (panel);
        EXPECT_TRUE (panel.creditLink.isVisible());
        EXPECT_FALSE (panel.updateLink.isVisible());
    }
}

TEST (HeaderChrome, EditingACustomColourOnABuiltInSkinCopiesItsPalette)
{
    ProcessorRig rig;
    writePreference ("skin", 1);
    // Puts skin 1 in force, so that the expected text is taken from its palette before the edit
    // switches to the custom skin.
    skin::applySkin (1);
    std::unique_ptr<ChordPlayerEditor> editor (dynamic_cast<ChordPlayerEditor*> (rig.processor->createEditor()));
    // The order of these six colours is the order of the stored text, so colour 4 in the edit
    // below is accentBase.
    const auto expected = skin::formatCustomSkin ({ skin::palette.background, skin::palette.surface, skin::palette.control,
                                                    skin::palette.text, skin::palette.accentBase, skin::palette.accent2 });

    editor->getPanel()->onSkinEdit (4, { 100, 100, 156, 26 });
    pump (50);

    const auto stored = readPreferenceText (preferenceKeys::customSkin);
    // Six groups of six upper-case hex digits, separated by commas.
    EXPECT_TRUE (std::regex_match (stored.toStdString(), std::regex ("^[0-9A-F]{6}(,[0-9A-F]{6}){5}$"))) << stored;
    EXPECT_EQ (stored, expected);
    EXPECT_EQ (readPreferenceInt ("skin", -1), 12);
    EXPECT_EQ (skin::palette.skinIndex, 12);

    // Colour boxes are children of the editor; hidden ones are not counted.
    const auto openBoxes = [&editor]
    {
        int boxes = 0;
        for (auto* child : editor->getChildren())
            if (dynamic_cast<juce::CallOutBox*> (child) != nullptr && child->isVisible())
                ++boxes;
        return boxes;
    };
    EXPECT_EQ (openBoxes(), 0);   // not on the screen: no box to point anywhere

    // On the screen, as a host shows it: the box opens; on the custom skin "skin" is not written again, and a new
    // box replaces the open one.
    editor->addToDesktop (0);
    editor->setVisible (true);
    // A marker: the palette in force is still 12, so an edit that wrote the skin again would
    // replace the 7.
    writePreference ("skin", 7);
    editor->getPanel()->onSkinEdit (0, { 100, 100, 156, 26 });
    pump (50);
    EXPECT_EQ (readPreferenceInt ("skin", -1), 7);
    EXPECT_EQ (openBoxes(), 1);
    editor->getPanel()->onSkinEdit (2, { 100, 100, 156, 26 });
    pump (50);
    EXPECT_EQ (openBoxes(), 1);

    // Closing the editor with the colour box open closes the box as well.
    editor->removeFromDesktop();
    editor.reset();
    // Lets messages still queued for the closed box run before the test ends.
    pump (50);
    // The palette is global, and the skin picker test expects skin 0 in force.
    skin::applySkin (0);
}

TEST (HeaderChrome, SectionButtonsAndTheGear)
{
    ProcessorRig rig (true);
    MainPanel panel (*rig.processor);

    for (size_t i = 0; i < panel.sectionButtons.size(); ++i)
    {
        auto& button = panel.sectionButtons[i];
        EXPECT_TRUE (button.getTooltip().isNotEmpty());
        EXPECT_TRUE ((bool) button.getProperties()["solid"]);
        // A click doesn't flip a button by itself, so its lit state has to come from the panel; at
        // the start only the first is lit.
        EXPECT_FALSE (button.getClickingTogglesState());
        EXPECT_EQ (button.getToggleState(), i == 0);
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), skin::palette.onAccent);
    }

    std::vector<int> commands;
    panel.buttons.onMenuCommand = [&] (int command) { commands.push_back (command); };
    panel.gearButton.triggerClick();
    // The click arrives as a message, so the command is seen only after pumping.
    pump();
    EXPECT_EQ (commands, std::vector<int> { 6 });
    EXPECT_TRUE (panel.gearButton.getTooltip().contains ("Ctrl+,"));
}
