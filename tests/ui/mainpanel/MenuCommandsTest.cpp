/*
 * Sends numeric menu ids to the panel's command handler and checks what they change: parameters,
 * MIDI routes, the loaded preset, dialogs and messages. The ids are laid out in blocks: devices
 * from 400 with 50 per part, output modes from 900, part switches from 910, channels from 920 with
 * 16 per part, and presets from 1000. CommandRig replaces the device list, the file dialog, the
 * delayed call and the message display, so a test decides when each of them answers. Building a
 * menu matters to what follows, because device and preset items then stand for what that menu
 * showed.
 */
#include "MenuWalk.h"

#include <ui/editor/EditorRig.h>

using namespace editortest;
using namespace menuwalk;

namespace
{
    juce::String u8 (const char* text) { return juce::String::fromUTF8 (text); }

    /** A device that opens whatever it is asked for. */
    struct AnyDevice : MidiDeviceOutput
    {
        void send (const juce::uint8*, int) override {}
    };

    /** A panel whose devices, dialogs, delayed calls and messages are the test's. */
    struct CommandRig
    {
        // The processor has to exist before the panel that works on it, so rig is declared ahead
        // of panel; in reverse order, the panel is destroyed first.
        explicit CommandRig (bool standalone = true) : rig (standalone), panel (*rig.processor)
        {
            rig.processor->deviceOpener = [] (const juce::String&) { return std::make_unique<AnyDevice>(); };
            commands().listDevices = [this] { return devices; };
            commands().revealFolder = [] (const juce::File&) {};
            // The callback is kept and not run, so a test can change things during the pause and
            // then end it by calling delayed. A later request replaces an earlier one.
            commands().callAfter = [this] (int delayMs, std::function<void()> callback)
            {
                delays.push_back (delayMs);
                delayed = std::move (callback);
            };
            // An empty answer stands for a cancelled dialog: the request is recorded but done is
            // not called.
            panel.fileCommands.choose = [this] (const FileCommands::Request& request, std::function<void (const juce::File&)> done)
            {
                requests.push_back (request);
                if (answer != juce::File())
                    done (answer);
            };
            // Clears the route of all four parts, so a test starts with no device chosen.
            for (int part = 0; part < 4; ++part)
                rig.processor->setMidiOutDevice (part, {});
        }

        MenuCommands& commands() { return panel.menuCommands; }

        // The name and the identifier differ on purpose, "Port a" against "a", so a route stored
        // by name would not match the expected ids.
        void setDevices (std::initializer_list<const char*> ids)
        {
            devices.clear();
            for (const auto* id : ids)
                devices.add ({ juce::String ("Port ") + id, id });
        }

        // Normalised values of all parameters, taken before and after a command to show that it
        // changed none of them.
        std::vector<float> allValues()
        {
            std::vector<float> values;
            for (auto* p : rig.processor->getParameters())
                values.push_back (p->getValue());
            return values;
        }

        // Messages may still be queued, so the queue is pumped before they are read. Taking them
        // also empties the list, and the next call reports new ones alone.
        juce::StringArray takeMessages()
        {
            pump();
            auto taken = messages;
            messages.clear();
            return taken;
        }

        ProcessorRig rig;
        MainPanel panel;
        juce::Array<juce::MidiDeviceInfo> devices;
        std::vector<FileCommands::Request> requests;
        juce::File answer;
        std::vector<int> delays;
        std::function<void()> delayed;
        juce::StringArray messages;
        // Declared after messages, so it is destroyed before the list its callback writes to.
        ScopedMessagePresenter presenter { [this] (const juce::String& text) { messages.add (text); } };
    };

    // Saves the processor's current state with the given key. The processor keeps that key
    // afterwards, so a caller must set another one before it can see a preset load.
    juce::File writePreset (ChordPlayerProcessor& processor, const juce::String& name, int key)
    {
        presets::preparePresetsFolder();
        auto* p = processor.parameters.getParameter (ParameterIds::key);
        p->setValueNotifyingHost (p->convertTo0to1 ((float) key));
        const auto file = presets::presetsFolder().getChildFile (name + ".vstpreset");
        EXPECT_TRUE (presets::writeVstPreset (presets::stateAccessOf (processor), file));
        return file;
    }

    // The folder is shared by the tests, and a leftover preset would shift the ids from 1000 on.
    void clearPresets()
    {
        presets::presetsFolder().deleteRecursively();
    }
}

TEST (MenuCommands, ParameterCommandsFollowTheTable)
{
    CommandRig r;
    auto& c = r.commands();

    // A channel id is 920 + 16 * part + channel - 1. So 920 is the chords on channel 1, 983 is 920
    // + 48 + 15, the drums on channel 16, and 940 is the bass on channel 5.
    c.handle (920);
    EXPECT_EQ ((int) r.rig.plain ("midiChChords"), 1);
    c.handle (983);
    EXPECT_EQ ((int) r.rig.plain ("midiChDrums"), 16);
    c.handle (920 + 16 + 4);
    EXPECT_EQ ((int) r.rig.plain ("midiChBass"), 5);

    // In this order 0 and 1 each follow a different mode, so a command that did nothing would be
    // noticed.
    for (const int mode : { 2, 0, 1 })
    {
        c.handle (900 + mode);
        EXPECT_EQ (juce::roundToInt (r.rig.plain (ParameterIds::midiOut)), mode);
    }

    // A part switch at exactly one half counts as off, so the toggle turns it on.
    r.rig.parameter ("midiOutChords").setValueNotifyingHost (0.5f);
    c.handle (910);
    EXPECT_EQ (r.rig.parameter ("midiOutChords").getValue(), 1.0f);
    c.handle (910);
    EXPECT_EQ (r.rig.parameter ("midiOutChords").getValue(), 0.0f);
    const auto drums = r.rig.parameter ("midiOutDrums").getValue();
    c.handle (913);
    EXPECT_NE (r.rig.parameter ("midiOutDrums").getValue(), drums);

    // The gaps and everything outside the table change nothing.
    const auto before = r.allValues();
    // These lie at the edges of the blocks: 399 and 600 enclose the device ids 400 to 599, 903
    // follows the last mode, 914 the last part switch, and 984 the last channel.
    for (const int id : { 0, -1, 11, 399, 600, 899, 903, 909, 914, 915, 916, 917, 918, 919, 984, 990, 999 })
        c.handle (id);
    EXPECT_EQ (r.allValues(), before);
    EXPECT_TRUE (r.takeMessages().isEmpty());
    EXPECT_TRUE (r.requests.empty());
}

TEST (MenuCommands, DeviceCommandsUseTheListNowWhenNoMenuOfferedThem)
{
    CommandRig r;
    r.setDevices ({ "a", "b" });
    auto& c = r.commands();
    auto& processor = *r.rig.processor;

    // A device id is 400 + 50 * part + place. Place 0 means no device and place 1 is the first in
    // the list, so 452 gives part 1 the device "b".
    c.handle (400 + 50 * 1 + 2);
    EXPECT_EQ (processor.midiOutDeviceId (1), "b");
    // Place 3 is past the two devices; it clears the route and does not leave "b" in it.
    c.handle (400 + 50 * 1 + 3);
    EXPECT_EQ (processor.midiOutDeviceId (1), "");

    c.handle (400 + 50 * 3 + 1);
    EXPECT_EQ (processor.midiOutDeviceId (3), "a");
    c.handle (400 + 50 * 3);
    EXPECT_EQ (processor.midiOutDeviceId (3), "");
    // 599 is the last id of the last part's block and is still read as a place without a device.
    c.handle (400 + 50 * 3 + 49);
    EXPECT_EQ (processor.midiOutDeviceId (3), "");
}

TEST (MenuCommands, ADeviceItemKeepsTheDeviceItShowedWhenTheListChanges)
{
    CommandRig r;
    r.setDevices ({ "a", "b", "c" });
    // Building the menu is what fixes the order a, b, c for the ids handled below; the returned
    // menu itself is not used.
    const auto menu = r.panel.midiOutMenu();
    auto& processor = *r.rig.processor;

    // "a" is unplugged while the menu is open: every device moves up one place.
    r.setDevices ({ "b", "c" });
    r.commands().handle (400 + 50 * 2 + 2);
    // Id 502 is place 2. It was "b" in the menu and would be "c" in the present list.
    EXPECT_EQ (processor.midiOutDeviceId (2), "b");
    r.commands().handle (400 + 50 * 2 + 3);
    EXPECT_EQ (processor.midiOutDeviceId (2), "c");

    // The item of the device that went routes nothing rather than its successor.
    r.commands().handle (400 + 50 * 2 + 1);
    // The route held "c" a moment ago, so the empty id shows that choosing a vanished device
    // clears the route.
    EXPECT_EQ (processor.midiOutDeviceId (2), "");
}

TEST (MenuCommands, PresetItemsOpenTheFileTheyShowed)
{
    const ScopedLanguageOverride russian (0);
    clearPresets();
    CommandRig r;
    auto& processor = *r.rig.processor;
    const auto first = writePreset (processor, "1 first", 2);
    writePreset (processor, "2 second", 7);
    // Writing the second preset left the key at 7, which is also what loading it gives, so the key
    // is moved away first.
    r.rig.setPlain (ParameterIds::key, 0.0f);

    // Past the presets: nothing, and no message.
    r.commands().handle (1002);
    // Two presets take the ids 1000 and 1001, so 1002 is the first one without a file.
    EXPECT_EQ (juce::roundToInt (r.rig.plain (ParameterIds::key)), 0);
    EXPECT_TRUE (r.takeMessages().isEmpty());

    // From here on the ids refer to the files this menu listed, even after one of them is deleted.
    const auto menu = r.commands().fileMenu();
    r.commands().handle (1001);
    EXPECT_EQ (juce::roundToInt (r.rig.plain (ParameterIds::key)), 7);
    EXPECT_EQ (r.panel.buttons.openPresetFile, presets::presetsFolder().getChildFile ("2 second.vstpreset").getFullPathName());

    // The first preset is deleted while the menu is open: its item does not load the second in its place.
    r.rig.setPlain (ParameterIds::key, 0.0f);
    // With the file gone, a fresh list would have "2 second" at id 1000 and set the key to 7; the
    // key staying 0 rules that out.
    first.deleteFile();
    r.commands().handle (1000);
    EXPECT_EQ (juce::roundToInt (r.rig.plain (ParameterIds::key)), 0);
    EXPECT_EQ (r.takeMessages(), juce::StringArray (u8 ("Не получилось открыть этот файл как пресет Quorvelle.")));
    clearPresets();
}

TEST (MenuCommands, APresetThatDoesNotLoadSaysSo)
{
    clearPresets();
    CommandRig r;
    presets::preparePresetsFolder();
    const auto broken = presets::presetsFolder().getChildFile ("broken.vstpreset");
    // The extension puts the file in the menu, while its content makes the load fail.
    ASSERT_TRUE (broken.replaceWithText ("not a preset"));
    const ScopedLanguageOverride english (1);
    r.rig.setPlain (ParameterIds::key, 3.0f);

    const auto menu = r.commands().fileMenu();
    // The presets are in the submenu of the menu's first line, shown without their extension.
    EXPECT_EQ (find (*lines (menu)[0].subMenu, 1000).text, "broken");
    r.commands().handle (1000);
    EXPECT_EQ (juce::roundToInt (r.rig.plain (ParameterIds::key)), 3);
    EXPECT_EQ (r.takeMessages(), juce::StringArray ("This file could not be opened as a Quorvelle preset."));
    // A failed load must not be remembered as the open preset.
    EXPECT_TRUE (r.panel.buttons.openPresetFile.isEmpty());
    clearPresets();
}

TEST (MenuCommands, SettingsAndDiagnosisNeedTheProgramsDevices)
{
    CommandRig r;
    // The rest has meaning only if this process has no device manager of its own, so the test
    // stops here otherwise.
    ASSERT_EQ (standaloneDeviceManager(), nullptr);
    const int windows = juce::TopLevelWindow::getNumTopLevelWindows();
    r.commands().handle (6);
    r.commands().handle (9);
    r.panel.gearButton.onClick();
    EXPECT_TRUE (r.delays.empty());
    EXPECT_TRUE (r.takeMessages().isEmpty());
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), windows);
}

TEST (MenuCommands, TheDiagnosisWaitsWithoutBlockingAndReportsWhetherBlocksRan)
{
    const ScopedLanguageOverride russian (0);
    CommandRig r;
    juce::AudioDeviceManager manager;
    // The manager has not been initialised and has no open device, which gives the "не открыт"
    // line and leaves out the sample rate.
    r.commands().deviceManager = [&manager] { return &manager; };
    auto& published = r.rig.processor->published;

    // Nothing played during the pause.
    r.commands().handle (9);
    // The command has asked for one pause of 300 ms and returned; the report is made when the
    // stored callback runs.
    ASSERT_EQ (r.delays, std::vector<int> { 300 });
    EXPECT_TRUE (r.takeMessages().isEmpty());
    r.delayed();
    auto text = r.takeMessages().joinIntoString ("|");
    EXPECT_TRUE (text.contains (u8 ("Выход: не открыт\n"))) << text;
    EXPECT_FALSE (text.contains (u8 ("Частота")));
    EXPECT_TRUE (text.contains (u8 ("Звук идёт в устройство: нет\n")));

    // Blocks ran during the pause.
    r.commands().handle (9);
    // The count rises between the command and its callback. That difference, and not the level, is
    // what turns the answer to "да".
    published.blockCount += 5;
    published.outputLevel = 0.25f;
    r.delayed();
    text = r.takeMessages().joinIntoString ("|");
    EXPECT_TRUE (text.contains (u8 ("Звук идёт в устройство: да\n"))) << text;
    EXPECT_TRUE (text.contains (u8 ("Уровень сейчас: 0.250\n\n")));

    // A panel closed during the pause shows nothing.
    r.commands().handle (9);
    // Moving the callback out empties the rig's slot. It is then replaced by the second panel's
    // callback, so the first one does not run.
    auto late = std::move (r.delayed);
    {
        MainPanel other (*r.rig.processor);
        // The hooks belong to one panel's commands, so the second panel needs its own.
        other.menuCommands.deviceManager = [&manager] { return &manager; };
        other.menuCommands.callAfter = [&late] (int, std::function<void()> callback) { late = std::move (callback); };
        other.menuCommands.handle (9);
    }
    // The panel that asked for this callback is already destroyed, so it has to notice that
    // without touching the panel.
    late();
    EXPECT_TRUE (r.takeMessages().isEmpty());
}

TEST (MenuCommands, TheDiagnosisText)
{
    const ScopedLanguageOverride russian (0);
    MenuCommands::Diagnosis d;
    d.deviceType = "JACK";
    d.hasDevice = true;
    d.deviceName = "system";
    d.sampleRate = 44100.0;
    d.bufferSize = 512;
    d.outputChannels = 2;
    // Equal counts mean that no block ran during the pause, hence "нет" although a device is open.
    d.blocksBefore = 10;
    d.blocksAfter = 10;
    d.level = 0.12345f;

    const auto text = MenuCommands::diagnosisText (d);
    EXPECT_TRUE (text.startsWith (u8 ("Тип: JACK\nВыход: system\nЧастота: 44100 Hz, буфер: 512, каналов: 2\n"
                                      "Звук идёт в устройство: нет\nУровень сейчас: 0.123\n\nЕсли звука нет:"))) << text;

    // A whole rate prints without decimals, as 44100 above, while a fractional one keeps them.
    d.sampleRate = 22050.5;
    EXPECT_TRUE (MenuCommands::diagnosisText (d).contains ("22050.5 Hz"));
}

TEST (MenuCommands, TheSettingsTitleIsCutBeforeItsEllipsis)
{
    EXPECT_EQ (MenuCommands::settingsTitle (u8 ("Настройки звука и MIDI…")), u8 ("Настройки звука и MIDI"));
    // The cut is made at the first ellipsis, so what follows it goes too.
    EXPECT_EQ (MenuCommands::settingsTitle (u8 ("Audio… and more…")), "Audio");
    EXPECT_EQ (MenuCommands::settingsTitle ("Audio settings"), "Audio settings");
}

TEST (MenuCommands, TheHelpAndTheMenusReachTheCommands)
{
    const ScopedLanguageOverride russian (0);
    CommandRig r;
    r.commands().handle (10);
    const auto help = r.takeMessages();
    ASSERT_EQ (help.size(), 1);
    EXPECT_TRUE (help[0].startsWith (u8 ("MIDI-выход отдаёт всё, что играет плагин")));
    EXPECT_TRUE (help[0].endsWith (u8 ("«Только MIDI» выключает собственный звук плагина.")));

    // The File button's and the MIDI output button's choices arrive here.
    r.panel.buttons.showMenu = [] (const juce::PopupMenu&, juce::Component&, std::function<void (int)> done) { done (983); };
    // The replaced showMenu picks an id at once. 983 is a channel command and no file item, so its
    // effect shows that the File button passes its choice to the common handler.
    r.panel.fileButton.onClick();
    EXPECT_EQ ((int) r.rig.plain ("midiChDrums"), 16);
    r.panel.buttons.showMenu = [] (const juce::PopupMenu&, juce::Component&, std::function<void (int)> done) { done (921); };
    r.panel.midiOutButton.onClick();
    EXPECT_EQ ((int) r.rig.plain ("midiChChords"), 2);
}

TEST (MenuCommands, ShortcutsAndFileCommandsOpenTheirDialogs)
{
    const ScopedLanguageOverride russian (0);
    CommandRig r;
    // Calling an empty std::function throws, so the test stops here if the panel has not connected
    // its keys.
    ASSERT_TRUE (r.panel.panelKeys.onCommand);

    r.panel.panelKeys.onCommand (PanelKeys::Action::openPreset);
    ASSERT_EQ (r.requests.size(), 1u);
    EXPECT_EQ (r.requests[0].title, u8 ("Открыть пресет"));
    EXPECT_FALSE (r.requests[0].save);
    EXPECT_EQ (r.requests[0].pattern, "*.vstpreset");

    r.panel.panelKeys.onCommand (PanelKeys::Action::saveChain);
    // The second request arrives although the first got no answer: a cancelled dialog does not
    // block the next.
    ASSERT_EQ (r.requests.size(), 2u);
    EXPECT_EQ (r.requests[1].title, u8 ("Сохранить цепочку как MIDI"));
    EXPECT_EQ (r.requests[1].initialFile.getFileName(), "Quorvelle.mid");
    EXPECT_TRUE (r.requests[1].save);

    // Nothing recorded: no dialog for the recording or the take.
    r.commands().handle (5);
    r.commands().handle (8);
    EXPECT_EQ (r.requests.size(), 2u);

    // The chain saved where the user chose, with the MIDI extension.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("menus-chain");
    folder.deleteRecursively();
    folder.createDirectory();
    // From here the dialog is answered, and with a wrong extension: song.txt has to be written as
    // song.mid.
    r.answer = folder.getChildFile ("song.txt");
    r.commands().handle (4);
    EXPECT_TRUE (folder.getChildFile ("song.mid").existsAsFile());
    EXPECT_TRUE (r.takeMessages().isEmpty());
    folder.deleteRecursively();
}

TEST (MenuCommands, TheScoreExportProposesAFreeNameOfItsFormat)
{
    const ScopedLanguageOverride russian (0);
    CommandRig r;
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    desktop.createDirectory();
    // A file left by an earlier run would change the proposed name.
    desktop.getChildFile (u8 ("Ноты Quorvelle.png")).deleteFile();

    // Choice 7 belongs to no format and falls back to MIDI, as 3 does.
    const std::pair<int, const char*> formats[] = { { 1, ".png" }, { 2, ".pdf" }, { 3, ".mid" }, { 7, ".mid" } };
    for (const auto& [choice, extension] : formats)
    {
        const auto request = FileCommands::scoreRequest (choice);
        EXPECT_EQ (request.pattern, juce::String ("*") + extension) << choice;
        EXPECT_EQ (request.title, u8 ("Сохранить ноты"));
        EXPECT_EQ (request.initialFile.getParentDirectory(), desktop);
        EXPECT_TRUE (request.save);
    }

    const auto taken = desktop.getChildFile (u8 ("Ноты Quorvelle.png"));
    ASSERT_TRUE (taken.replaceWithText ("x"));
    // With the plain name taken, another one that does not exist yet has to be proposed, so that
    // saving overwrites nothing.
    EXPECT_NE (FileCommands::scoreRequest (1).initialFile, taken);
    EXPECT_FALSE (FileCommands::scoreRequest (1).initialFile.exists());
    taken.deleteFile();

    // The score-export button's menu leads to the dialog of the chosen format, and the MIDI is written.
    const auto target = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("menus-score.mid");
    target.deleteFile();
    r.answer = target;
    r.panel.buttons.showMenu = [] (const juce::PopupMenu&, juce::Component&, std::function<void (int)> done) { done (3); };
    r.panel.scoreExportButton.onClick();
    ASSERT_EQ (r.requests.size(), 1u);
    EXPECT_EQ (r.requests[0].pattern, "*.mid");
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_TRUE (r.takeMessages().isEmpty());
    target.deleteFile();
}

TEST (MenuCommands, TheGearOpensTheSettingsPageInItsOwnDialog)
{
    ASSERT_TRUE (testsupport::windowManagerAtomsInterned);
    const ScopedLanguageOverride russian (0);
    CommandRig r;
    juce::AudioDeviceManager manager;
    r.commands().deviceManager = [&manager] { return &manager; };

    // Static, so the factory lambda can count without capturing anything; it is set to 0 again
    // because the value survives a repeated run of the test.
    static int pagesMade = 0;
    pagesMade = 0;
    setSettingsPageFactory ([] (ChordPlayerProcessor&, juce::AudioDeviceManager&) -> juce::Component*
    {
        ++pagesMade;
        auto* page = new juce::Component();
        page->setSize (300, 200);
        return page;
    });

    // Searches the open top-level windows anew on each call, so no pointer to a closed dialog is
    // kept.
    const auto dialogs = []
    {
        std::vector<juce::DialogWindow*> found;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                found.push_back (dialog);
        return found;
    };

    r.panel.gearButton.onClick();
    pump();
    auto open = dialogs();
    // Stops the test before open[0] is used on an empty list.
    ASSERT_EQ (open.size(), 1u);
    EXPECT_EQ (pagesMade, 1);
    EXPECT_EQ (open[0]->getName(), u8 ("Настройки звука и MIDI"));
    EXPECT_FALSE (open[0]->isResizable());
    EXPECT_TRUE (open[0]->isCurrentlyModal());

    // Closing it deletes the dialog and its page.
    open[0]->exitModalState (0);
    // The dialog is deleted later through the message queue, so it is pumped until none is left,
    // at most 50 times to keep a failure from hanging.
    for (int i = 0; i < 50 && ! dialogs().empty(); ++i)
        pump();
    EXPECT_TRUE (dialogs().empty());

    // Ctrl+, opens the same page.
    EXPECT_TRUE (r.panel.keyPressed (juce::KeyPress (',', juce::ModifierKeys::ctrlModifier, 0)));
    pump();
    open = dialogs();
    ASSERT_EQ (open.size(), 1u);
    // A second page is made because the first was deleted along with its dialog.
    EXPECT_EQ (pagesMade, 2);
    open[0]->exitModalState (0);
    for (int i = 0; i < 50 && ! dialogs().empty(); ++i)
        pump();
    // The factory is set for the whole process; clearing it keeps this test's page out of later
    // ones.
    setSettingsPageFactory (nullptr);
}
