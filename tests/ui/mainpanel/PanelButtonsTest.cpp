/*
 * Drives the main panel's buttons through their callbacks and checks what changes in the
 * processor, the panel and the menus. The rig replaces the function that shows a menu with one
 * that records it and answers at once, so a click and the user's choice run as one direct call.
 * File dialogs and messages are replaced in the same way where a test needs them. The remaining
 * tests set processor state, click, and read the state back; clicks that are posted as messages
 * need pump() before the result can be read.
 */
#include "MenuWalk.h"

#include <ui/editor/EditorRig.h>

using namespace editortest;
using namespace menuwalk;

namespace
{
    juce::String u8 (const char* text) { return juce::String::fromUTF8 (text); }

    /** A panel whose menus are answered at once with a chosen id, remembering the last menu shown. */
    struct PanelRig
    {
        explicit PanelRig (bool standalone = false) : rig (standalone), panel (*rig.processor)
        {
            panel.buttons.showMenu = [this] (const juce::PopupMenu& menu, juce::Component& target,
                                             std::function<void (int)> done)
            {
                // The menu is copied before the answer is given, so lastMenu shows the ticks as
                // they were before the choice. To see the ticks after a choice, a test has to open
                // the menu again.
                lastMenu = menu;
                lastTarget = &target;
                // An answer of 0 stands for a menu closed without a choice: the callback is not
                // called at all.
                if (answer != 0)
                    done (answer);
            };
        }

        // Builds a new chain whose degrees run 0 to 6 and start over, then sets the selection, so
        // that the selection refers to the new slots. A selection of -1 means none.
        void setChain (int count, int selected, juce::uint32 mask = 0)
        {
            rig.processor->editChain ([count] (theory::Progression& chain)
            {
                chain = theory::Progression {};
                for (int i = 0; i < count; ++i)
                {
                    theory::Slot slot;
                    slot.degree = i % 7;
                    chain.slots[(size_t) chain.count++] = slot;
                }
            });
            rig.processor->setSelection (selected, mask);
        }

        // The panel is built on the rig's processor, so the rig must be declared first and is
        // destroyed last.
        ProcessorRig rig;
        MainPanel panel;
        juce::PopupMenu lastMenu;
        juce::Component* lastTarget = nullptr;
        int answer = 0;
    };
}

TEST (PanelButtons, TheDragMenuPicksThePartAndTheCaptionFollows)
{
    const ScopedLanguageOverride russian (0);
    PanelRig r;
    auto& drag = r.panel.midiDragButton;
    ASSERT_TRUE (drag.label && drag.onMenu && drag.makeFile);
    // The button works through its own label, menu and file callbacks, and the ordinary click
    // callback must stay empty.
    EXPECT_FALSE (drag.onClick);
    EXPECT_EQ (drag.label(), u8 ("⇩  Перетащи MIDI на трек"));

    const char* const captions[] = { "⇩  Перетащи MIDI на трек", "⇩  Перетащи MIDI: аккорды", "⇩  Перетащи MIDI: бас",
                                     "⇩  Перетащи MIDI: мелодию", "⇩  Перетащи MIDI: ударные" };
    // Id 1 is the whole chain, stored as part -1, and ids 2 to 5 are parts 0 to 3. Id 3, for
    // example, gives part 1 and the bass caption at index 2. No id follows itself, so each round
    // has to change the part.
    for (const int id : { 3, 2, 4, 5, 1 })
    {
        r.answer = id;
        drag.onMenu();
        EXPECT_EQ (r.panel.buttons.dragPart, id - 2);
        EXPECT_EQ (drag.label(), u8 (captions[id - 1]));
        EXPECT_EQ (r.lastTarget, &drag);
    }

    // The menu ticks the part in force under its heading.
    r.answer = 0;
    r.panel.buttons.dragPart = 1;
    drag.onMenu();
    EXPECT_EQ (r.panel.buttons.dragPart, 1);
    const auto menu = lines (r.lastMenu);
    ASSERT_EQ (menu.size(), 6u);
    EXPECT_TRUE (menu[0].header);
    EXPECT_EQ (menu[0].text, u8 ("Что перетаскивать"));
    // Part 1 in force means that id 3 alone is ticked.
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ (find (r.lastMenu, id).ticked, id == 3) << id;

    // The short caption leaves out the part, even though part 2 is given.
    EXPECT_EQ (panelmenus::dragCaption (2, true), u8 ("⇩  MIDI"));
}

TEST (PanelButtons, PauseInsertsARestAfterTheSelection)
{
    PanelRig r;
    // With slot 3 of six selected, the rest goes in at index 4 and the selection moves onto it.
    r.setChain (6, 3);
    r.panel.pauseButton.onClick();
    auto chain = r.rig.processor->copyProgression();
    ASSERT_EQ (chain.count, 7);
    EXPECT_TRUE (chain.slots[4].rest);
    EXPECT_EQ (r.rig.processor->getSelectedSlot(), 4);

    // Without a selection the rest goes to the end, here index 3, and is selected there.
    r.setChain (3, -1);
    r.panel.pauseButton.onClick();
    chain = r.rig.processor->copyProgression();
    ASSERT_EQ (chain.count, 4);
    EXPECT_TRUE (chain.slots[3].rest);
    EXPECT_EQ (r.rig.processor->getSelectedSlot(), 3);

    // At 32 slots the chain is full, so the click must change neither the count, the selection nor
    // the mask.
    r.setChain (32, 5, 0x30u);
    r.panel.pauseButton.onClick();
    EXPECT_EQ (r.rig.processor->copyProgression().count, 32);
    EXPECT_EQ (r.rig.processor->getSelectedSlot(), 5);
    EXPECT_EQ (r.rig.processor->getSelectionMask(), 0x30u);
}

TEST (PanelButtons, SemitoneDownMovesTheKeyAndClearsTheMask)
{
    PanelRig r;
    r.rig.setPlain (ParameterIds::key, 0.0f);
    r.setChain (4, 2, 0x6u);
    r.panel.semitoneDownButton.onClick();
    // The key wraps within 0 to 11: one step down from 0 gives 11, and one step up returns to 0.
    // The values are floats, so they are rounded before the comparison.
    EXPECT_EQ (juce::roundToInt (r.rig.plain (ParameterIds::key)), 11);
    EXPECT_EQ (r.rig.processor->getSelectionMask(), 0u);
    r.panel.semitoneUpButton.onClick();
    EXPECT_EQ (juce::roundToInt (r.rig.plain (ParameterIds::key)), 0);
}

TEST (PanelButtons, NewMelodySwitchesTheAutoMelodyOnAndAdvancesTheSeed)
{
    PanelRig r;
    r.rig.setPlain (ParameterIds::autoMelody, 0.0f);
    r.rig.setPlain (ParameterIds::recordMelody, 0.0f);
    // The seed is read before the click because the test asks only that it changes, not for a
    // certain value.
    const auto seed = r.rig.plain (ParameterIds::melSeed);
    r.panel.newMelodyButton.onClick();
    EXPECT_GT (r.rig.plain (ParameterIds::autoMelody), 0.5f);
    EXPECT_NE (r.rig.plain (ParameterIds::melSeed), seed);

    // Recording the melody into the DAW has no switch in any layout, so neither button turns it on behind the
    // user's back.
    EXPECT_LT (r.rig.plain (ParameterIds::recordMelody), 0.5f);
    r.rig.setPlain (ParameterIds::autoMelody, 0.0f);
    // Unlike a direct onClick call, triggerClick posts a message, so the toggle acts only when
    // pump() lets it be handled.
    r.panel.autoMelodyToggle.triggerClick();
    pump();
    EXPECT_GT (r.rig.plain (ParameterIds::autoMelody), 0.5f);
    EXPECT_LT (r.rig.plain (ParameterIds::recordMelody), 0.5f);
}

TEST (PanelButtons, MainCardMenusTickAndSetTheirChoice)
{
    const ScopedLanguageOverride russian (0);
    PanelRig r;
    // Menu ids count from 1 and the stored choices from 0: instrument 2 ticks id 3, and answering
    // 4 stores 3. The score mode below follows the same rule.
    r.rig.processor->resultInstrument = 2;
    r.panel.instrumentButton.onClick();
    EXPECT_EQ (ids (r.lastMenu), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_TRUE (find (r.lastMenu, 3).ticked);
    EXPECT_FALSE (find (r.lastMenu, 1).ticked);
    r.answer = 4;
    r.panel.instrumentButton.onClick();
    EXPECT_EQ (r.rig.processor->resultInstrument, 3);

    r.answer = 3;
    r.panel.scoreModeButton.onClick();
    EXPECT_EQ (r.rig.processor->scoreMode, 2);
    EXPECT_EQ (find (r.lastMenu, 1).text, u8 ("Фортепиано: аккорды и бас на двух нотоносцах"));

    int saved = 0;
    // The export format is handed on as the menu id itself, without taking off 1, so 2 arrives as
    // 2, the PDF entry.
    r.panel.buttons.onSaveScore = [&saved] (int format) { saved = format; };
    r.answer = 2;
    r.panel.scoreExportButton.onClick();
    EXPECT_EQ (saved, 2);

    const auto exportMenu = panelmenus::scoreExportMenu();
    EXPECT_EQ (ids (exportMenu), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (find (exportMenu, 1).text, "PNG");
    EXPECT_EQ (find (exportMenu, 2).text, "PDF");

    // The DAW bars: 1 on the project's bars, 2 from the first chord at every start.
    r.answer = 2;
    r.panel.dawMenuButton.onClick();
    EXPECT_LT (r.rig.plain (ParameterIds::dawBars), 0.5f);
    // Opening the menu with no answer shows the tick that follows from the parameter just set, and
    // leaves that parameter alone.
    r.answer = 0;
    r.panel.dawMenuButton.onClick();
    EXPECT_TRUE (find (r.lastMenu, 2).ticked);
    EXPECT_FALSE (find (r.lastMenu, 1).ticked);
    r.answer = 1;
    r.panel.dawMenuButton.onClick();
    EXPECT_GT (r.rig.plain (ParameterIds::dawBars), 0.5f);
}

TEST (PanelButtons, TheSynthTooltipPromisesOnlyVst3)
{
    for (int language = 0; language < 8; ++language)
    {
        const ScopedLanguageOverride scope (language);
        // The panel is built inside the language scope, so its tooltip is made with that language
        // in force.
        PanelRig r;
        const auto tip = r.panel.synthHostButton.getTooltip();
        EXPECT_TRUE (tip.contains ("VST3")) << language;
        // The space after "AU" keeps longer words that begin with these letters from matching.
        for (const char* name : { "Serum", "Vital", "Kontakt", "AU " })
            EXPECT_FALSE (tip.contains (name)) << language << " " << name;
    }
}

TEST (PanelButtons, ThePaletteAddsToTheChain)
{
    PanelRig r;
    // Nothing is selected, so the new slot is expected at the end, index 2, and becomes the
    // selection.
    r.setChain (2, -1);
    ASSERT_TRUE (r.panel.paletteView.onAdd);
    theory::Slot slot;
    slot.degree = 4;
    r.panel.paletteView.onAdd (slot);
    const auto chain = r.rig.processor->copyProgression();
    ASSERT_EQ (chain.count, 3);
    EXPECT_EQ (chain.slots[2].degree, 4);
    EXPECT_EQ (r.rig.processor->getSelectedSlot(), 2);
}

TEST (PanelButtons, BasicModeHidesTheMiddleTabs)
{
    PanelRig r;
    // The flag alone does not rearrange the panel; applyLayoutMode() has to follow each change. In
    // basic mode tabs 1 to 3 are hidden, while 0 and 4 to 6 stay.
    r.panel.advanced = false;
    r.panel.applyLayoutMode();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (r.panel.tabButtons[(size_t) i].isVisible(), i < 1 || i > 3) << i;
    r.panel.advanced = true;
    r.panel.applyLayoutMode();
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE (r.panel.tabButtons[(size_t) i].isVisible()) << i;

    // A tab's click shows its view; the click itself does not toggle the tab.
    r.panel.tabButtons[6].triggerClick();
    EXPECT_FALSE (r.panel.tabButtons[6].getClickingTogglesState());
}

TEST (PanelButtons, TheDraggedFileHoldsThePartsOnTheirChannels)
{
    const auto python = juce::File ("/usr/bin/python3");
    if (! python.existsAsFile())
        GTEST_SKIP() << "no Python";

    PanelRig r;
    // Drums and melody are switched on so that the whole-chain file has something to write for
    // each part.
    r.rig.setPlain (ParameterIds::drumsOn, 1.0f);
    r.rig.setPlain (ParameterIds::autoMelody, 1.0f);
    r.setChain (4, -1);
    r.rig.processor->nextMelodySeed();

    struct Case
    {
        int part;
        const char* channels;
    };
    // Channels are counted from 1: chords 1, bass 2, melody 3, drums 10. The melody has no case of
    // its own because it may be silent.
    const Case cases[] = { { -1, "1,2,3,10" }, { 0, "1" }, { 1, "2" }, { 3, "10" } };

    for (const auto& c : cases)
    {
        r.panel.buttons.dragPart = c.part;
        const auto file = r.panel.midiDragButton.makeFile();
        ASSERT_TRUE (file.existsAsFile()) << c.part;

        // Channels with notes, and the file's length in beats.
        const juce::String script =
            "import mido, sys\n"
            "m = mido.MidiFile(sys.argv[1])\n"
            "ch = set(); end = 0\n"
            "for t in m.tracks:\n"
            "  now = 0\n"
            "  for e in t:\n"
            "    now += e.time\n"
            "    if e.type == 'note_on' and e.velocity > 0: ch.add(e.channel + 1)\n"
            "    if e.type in ('note_on', 'note_off'): end = max(end, now)\n"
            "print(','.join(str(c) for c in sorted(ch)), end / m.ticks_per_beat)\n";

        juce::ChildProcess child;
        ASSERT_TRUE (child.start (juce::StringArray { python.getFullPathName(), "-c", script, file.getFullPathName() }));
        // Reading all the output waits for the script to end, so the exit code is valid
        // afterwards. If the mido module is absent, the script fails and the next check shows its
        // output.
        const auto out = child.readAllProcessOutput().trim();
        ASSERT_EQ (child.getExitCode(), 0u) << out;

        const auto channels = out.upToFirstOccurrenceOf (" ", false, false);
        const auto beats = out.fromFirstOccurrenceOf (" ", false, false).getDoubleValue();
        if (c.part < 0)
        {
            // The melody may rest; chords, bass and drums always sound.
            for (const char* channel : { "1", "2", "10" })
                EXPECT_TRUE (juce::StringArray::fromTokens (channels, ",", "").contains (channel)) << out;
        }
        else
        {
            EXPECT_EQ (channels, c.channels) << out;
        }
        EXPECT_LE (beats, 16.0 + 1e-6) << out;   // four bars of 4/4
        // Four chords fill 16 beats, so an end after beat 12 shows that the last bar has notes as
        // well.
        EXPECT_GT (beats, 12.0) << out;
    }
}

TEST (PanelButtons, SavePresetRewritesTheOpenPresetAndAsksForANameWhenItsFileIsGone)
{
    const ScopedLanguageOverride russian (0);
    PanelRig r;
    juce::StringArray messages;
    // The presenter collects the messages in place of showing them. Both lists, messages and
    // requests, grow through the whole test, so the counts below are totals and not counts per
    // step.
    const ScopedMessagePresenter presenter ([&messages] (const juce::String& text) { messages.add (text); });

    std::vector<FileCommands::Request> asked;
    juce::File answer;
    // The reply is read through a reference at the time of the call, so each step sets it before
    // the click. An empty file stands for a cancelled dialog.
    r.panel.fileCommands.choose = [&] (const FileCommands::Request& request, std::function<void (const juce::File&)> done)
    {
        asked.push_back (request);
        done (answer);
    };

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto open = folder.getChildFile ("Mine.vstpreset");
    // The known content lets the test tell a rewritten file from one left alone.
    ASSERT_TRUE (open.replaceWithText ("old"));
    r.panel.buttons.openPresetFile = open.getFullPathName();
    r.panel.savePresetButton.onClick();
    pump();
    EXPECT_TRUE (asked.empty());
    EXPECT_NE (open.loadFileAsString(), "old");
    ASSERT_EQ (messages.size(), 1);
    EXPECT_EQ (messages[0], u8 ("Пресет обновлён: Mine"));

    // The open preset's file vanished: it is not written again, the save dialog asks for a name.
    ASSERT_TRUE (open.deleteFile());
    answer = folder.getChildFile ("Renamed.vstpreset");
    // A file left by an earlier run would make the later existence check pass without a save.
    answer.deleteFile();
    r.panel.savePresetButton.onClick();
    pump();
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].title, u8 ("Сохранить пресет"));
    EXPECT_TRUE (asked[0].save);
    EXPECT_EQ (asked[0].pattern, "*.vstpreset");
    EXPECT_FALSE (open.exists());
    EXPECT_TRUE (answer.existsAsFile());
    ASSERT_EQ (messages.size(), 2);
    EXPECT_TRUE (messages[1].startsWith (u8 ("Пресет сохранён: Renamed\n"))) << messages[1];

    // No preset open: the same dialog; cancelling it writes nothing and says nothing.
    r.panel.buttons.openPresetFile.clear();
    answer = juce::File();
    r.panel.savePresetButton.onClick();
    pump();
    EXPECT_EQ (asked.size(), 2u);
    EXPECT_EQ (messages.size(), 2);

    // An open preset that exists but cannot be written reports the failure and stays open.
    r.panel.buttons.openPresetFile = "/proc/version";
    r.panel.savePresetButton.onClick();
    pump();
    EXPECT_EQ (asked.size(), 2u);
    ASSERT_EQ (messages.size(), 3);
    EXPECT_EQ (messages[2], u8 ("Не получилось сохранить пресет."));
    EXPECT_EQ (r.panel.buttons.openPresetFile, "/proc/version");
}

TEST (PanelButtons, TheSideChainButtonFinishesOrCancelsTheCapture)
{
    PanelRig r;
    auto& capture = r.rig.processor->sideChainCapture;
    // An armed capture has nothing to finish, so the click puts it straight back to idle. During a
    // running capture the click only sets the stop request and leaves the state as it is.
    capture.state = SideChainCapture::armed;
    r.panel.sideChainButton.onClick();
    EXPECT_EQ (capture.state.load(), (int) SideChainCapture::idle);

    capture.state = SideChainCapture::capturing;
    capture.stopRequest = false;
    r.panel.sideChainButton.onClick();
    EXPECT_TRUE (capture.stopRequest.load());
    EXPECT_EQ (capture.state.load(), (int) SideChainCapture::capturing);
    // No capture really runs here, so the state is put back by hand before the rig is destroyed.
    capture.state = SideChainCapture::idle;
    capture.stopRequest = false;
}

TEST (PanelButtons, PlayDuringATakeStopsTheTake)
{
    PanelRig r (true);
    auto& published = r.rig.processor->published;
    published.playing = false;
    r.panel.playButton.onClick();
    EXPECT_TRUE (published.playing.load());
    r.panel.playButton.onClick();
    EXPECT_FALSE (published.playing.load());

    // With recording armed, the click must only end the take. Playback was stopped just before, so
    // a plain toggle would have started it, and the last check rules that out.
    published.recordingArmed = true;
    r.panel.playButton.onClick();
    EXPECT_FALSE (published.recordingArmed.load());
    EXPECT_FALSE (published.playing.load());
}

TEST (PanelButtons, TheFileMenuGoesToTheCommandHandling)
{
    const ScopedLanguageOverride russian (0);
    PanelRig r (true);
    int command = 0;
    r.panel.buttons.onMenuCommand = [&command] (int id) { command = id; };
    // One easily recognised item stands for the whole output menu, which both the file menu and
    // the MIDI output button get from this callback.
    r.panel.buttons.midiOutMenu = []
    {
        juce::PopupMenu menu;
        menu.addItem (77, "Port");
        return menu;
    };

    r.answer = 4;
    r.panel.fileButton.onClick();
    EXPECT_EQ (command, 4);
    EXPECT_EQ (r.lastTarget, &r.panel.fileButton);
    EXPECT_EQ (find (r.lastMenu, 4).text, u8 ("Сохранить цепочку как MIDI…"));

    // The sub-menu is looked up before the next click, because that click replaces lastMenu and
    // the pointers into it.
    bool sawOutputs = false;
    for (const auto& line : lines (r.lastMenu))
        if (line.subMenu != nullptr && line.text == u8 ("MIDI-выход"))
            sawOutputs = ids (*line.subMenu) == std::vector<int> { 77 };
    EXPECT_TRUE (sawOutputs);

    r.answer = 77;
    r.panel.midiOutButton.onClick();
    EXPECT_EQ (command, 77);
    EXPECT_EQ (r.lastTarget, &r.panel.midiOutButton);
}
