/*
 * Turns command numbers from the panel's menus, gear button and keyboard shortcuts into actions.
 * Once wire() has connected the hooks, a number arrives in handle(), which either calls the
 * matching command or decodes the number into a part, channel, device or preset index. Building a
 * menu also records which file or output device stood behind its numbers, and the later choice is
 * looked up in that record before any fresh listing. The settings window and the sound diagnosis
 * depend on a device manager and do nothing without one.
 */
#include "MenuCommands.h"

#include "FileMenu.h"
#include "MainPanel.h"
#include "MidiOutMenu.h"

#include <localisation/localisation.h>
#include <state/state.h>
#include <ui/shell/Shell.h>

namespace
{
    juce::String tr (const char* source) { return localise (source); }

    const char* const midiOutHelp =
        "MIDI-выход отдаёт всё, что играет плагин, нотами в другие инструменты DAW: аккорды — канал 1, бас — 2, "
        "сочинённая мелодия — 3, твоя мелодия — 4, ударные — 10 (ноты General MIDI).\n\n"
        "Ableton Live: на MIDI-дорожке с другим инструментом выбери в «MIDI From» дорожку с Quorvelle (и канал, "
        "если нужна одна партия).\n"
        "Reaper: отправка (send) с дорожки плагина на дорожку инструмента, MIDI-канал по вкусу.\n"
        "FL Studio, Cubase, Bitwig, Studio One: MIDI-выход плагина направляется на другой инструмент в их "
        "маршрутизации.\n"
        "Logic Pro: инструменты там не отдают MIDI — используй «Quorvelle MIDI» в слоте MIDI FX перед нужным "
        "инструментом.\n\n"
        "«Только MIDI» выключает собственный звук плагина.";
}

// Runs while the panel is still constructing its members, so it only stores the reference and
// fills in the replaceable system calls; the panel's hooks stay untouched until wire().
MenuCommands::MenuCommands (MainPanel& panelToUse) : panel (panelToUse)
{
    listDevices = [] { return juce::MidiOutput::getAvailableDevices(); };
    deviceManager = [] { return standaloneDeviceManager(); };
    callAfter = [] (int delayMs, std::function<void()> callback) { juce::Timer::callAfterDelay (delayMs, std::move (callback)); };
    revealFolder = [] (const juce::File& folder)
    {
        // The result of createDirectory() is not examined by the caller, so a folder that could
        // not be made is caught here and nothing is opened.
        if (folder.isDirectory())
            folder.startAsProcess();
    };
}

// The callbacks hold a bare this or panel reference, so they may only run while both objects
// exist.
void MenuCommands::wire()
{
    auto& p = panel;
    p.buttons.onMenuCommand = [this] (int id) { handle (id); };
    p.buttons.midiOutMenu = [this] { return midiOutMenu(); };
    p.buttons.fileMenu = [this] { return fileMenu(); };
    p.buttons.onSaveScore = [this] (int choice) { panel.fileCommands.saveScore (choice); };
    // The gear goes through the same hook as the menus, so whoever takes the commands takes it too.
    p.gearButton.onClick = [&p]
    {
        // The hook is read at click time, so one installed after wire() takes effect, and an empty
        // one makes the click do nothing. Capturing p by reference outlasts wire() because p names
        // the panel itself.
        if (p.buttons.onMenuCommand)
            p.buttons.onMenuCommand (filemenu::soundSettings);
    };

    p.buttons.recorder.chooseSaveAudio = [this] { panel.fileCommands.chooseSaveAudio(); };
    p.buttons.recorder.chooseSaveRecording = [this] { panel.fileCommands.chooseSaveRecording(); };

    // Shortcuts call handle() directly, so replacing buttons.onMenuCommand redirects the gear but
    // not these.
    p.panelKeys.onCommand = [this] (PanelKeys::Action action)
    {
        switch (action)
        {
            case PanelKeys::Action::savePreset:      handle (filemenu::savePreset); break;
            case PanelKeys::Action::openPreset:      handle (filemenu::openPreset); break;
            case PanelKeys::Action::saveChain:       handle (filemenu::saveChainMidi); break;
            case PanelKeys::Action::toggleRecording: handle (filemenu::record); break;
            case PanelKeys::Action::audioSettings:   handle (filemenu::soundSettings); break;
            default: break;
        }
    };
}

juce::PopupMenu MenuCommands::fileMenu()
{
    // The files are taken with the names, so an item opens the file it showed even if the folder changes.
    const auto files = presets::presetFiles();
    // Numbers are reused from one menu to the next, so old entries must go or a number past the
    // end of a shorter list would still find its former file.
    presetItems.clear();
    for (int i = 0; i < files.size(); ++i)
        presetItems[filemenu::firstPreset + i] = files[i];

    // The panel's hook is preferred, so a replaced output menu also appears inside the file menu;
    // the own builder serves only when the hook is empty.
    const auto& outputs = panel.buttons.midiOutMenu;
    auto state = filemenu::stateOf (panel.processor, outputs ? outputs() : midiOutMenu());
    // The names are refilled from the same listing as presetItems, which keeps name i and number
    // firstPreset + i on the same file.
    state.presets.clear();
    for (const auto& file : files)
        state.presets.add (file.getFileNameWithoutExtension());
    return filemenu::buildFileMenu (state);
}

juce::PopupMenu MenuCommands::midiOutMenu()
{
    // In a plug-in the device list stays empty, so no device numbers are recorded.
    const bool withDevices = panel.isStandalone;
    const auto devices = withDevices ? listDevices() : juce::Array<juce::MidiDeviceInfo>();

    deviceItems.clear();
    for (int part = 0; part < 4; ++part)
        for (int j = 0; j < juce::jmin (devices.size(), midioutmenu::maximumDevices); ++j)
            deviceItems[400 + 50 * part + j + 1] = devices[j].identifier;

    // The menu's callback can outlive this object, since the panel is rebuilt on a language or
    // skin change; a late choice is then dropped.
    juce::WeakReference<MenuCommands> weak (this);
    return midioutmenu::build (panel.processor, withDevices, devices, [weak] (int id)
    {
        if (auto* commands = weak.get())
            commands->handle (id);
    });
}

// Fixed commands return from the switch; the rest are decoded by range. Channels take 16 numbers
// per part: 953 is 33 past 920, so part 33 / 16 = 2 and channel 33 % 16 + 1 = 2. The preset test
// comes last and has no upper limit, so preset numbers must not fall inside the earlier ranges. A
// number that matches nothing is ignored.
void MenuCommands::handle (int id)
{
    auto& p = panel;
    switch (id)
    {
        case filemenu::openPreset:        p.fileCommands.chooseOpenPreset(); return;
        case filemenu::savePreset:        p.buttons.chooseSavePreset(); return;
        case filemenu::showPresetsFolder:
        {
            const auto folder = presets::presetsFolder();
            folder.createDirectory();
            if (revealFolder)
                revealFolder (folder);
            return;
        }
        case filemenu::saveChainMidi:     p.fileCommands.chooseSaveChain(); return;
        case filemenu::saveTakeMidi:      p.fileCommands.chooseSaveRecording(); return;
        case filemenu::soundSettings:     showSettings(); return;
        case filemenu::record:            p.buttons.recorder.toggleRecording(); return;
        case filemenu::saveTakeWav:       p.fileCommands.chooseSaveAudio(); return;
        case filemenu::soundDiagnosis:    diagnose(); return;
        case 10:                          showMessage (tr (midiOutHelp)); return;
        default: break;
    }

    if (id >= 400 && id <= 599)
        chooseDevice (id);
    else if (id >= 900 && id <= 902)
        setParameter (ParameterIds::midiOut, (float) (id - 900));
    else if (id >= 910 && id <= 913)
    {
        // Works as a switch on the normalised value: above 0.5 counts as on and becomes 0,
        // anything else becomes 1.
        if (auto* parameter = p.processor.parameters.getParameter (ParameterIds::midiOutId (id - 910)))
            parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    }
    else if (id >= 920 && id <= 983)
        setParameter (ParameterIds::midiChannelId ((id - 920) / 16), (float) ((id - 920) % 16 + 1));
    else if (id >= filemenu::firstPreset)
        openPreset (id - filemenu::firstPreset);
}

void MenuCommands::setParameter (const juce::String& id, float plainValue)
{
    // Callers pass the value in the parameter's own units, while the host notification expects 0
    // to 1, hence the conversion. An unknown id changes nothing.
    if (auto* parameter = panel.processor.parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void MenuCommands::openPreset (int index)
{
    juce::File file;
    if (const auto item = presetItems.find (filemenu::firstPreset + index); item != presetItems.end())
    {
        file = item->second;
    }
    else
    {
        // A command that no menu of this panel offered (the program's menu bar built elsewhere): the folder now.
        const auto files = presets::presetFiles();
        // The folder may hold fewer files than the number implies; such a command ends without a
        // message.
        if (index < 0 || index >= files.size())
            return;
        file = files[index];
    }

    if (presets::readPreset (presets::stateAccessOf (panel.processor), file))
        panel.fileCommands.presetOpened (file);
    else
        showMessage (presets::openPresetMessage ({ presets::CommandOutcome::failed, file },
                                                 [] (const juce::String& s) { return localise (s.toRawUTF8()); }));
}

void MenuCommands::chooseDevice (int id)
{
    const int part = (id - 400) / 50;
    const int k = (id - 400) % 50;
    const auto devices = listDevices ? listDevices() : juce::Array<juce::MidiDeviceInfo>();

    // Stays empty for position 0, for a recorded device that has since vanished and for a position
    // beyond the list. The empty identifier is still passed to the processor.
    juce::String identifier;
    if (const auto item = deviceItems.find (id); item != deviceItems.end())
    {
        // The device the item showed, provided it is still there; never whichever now stands at its place.
        for (const auto& device : devices)
            if (device.identifier == item->second)
                identifier = item->second;
    }
    else if (k >= 1 && k <= juce::jmin (devices.size(), midioutmenu::maximumDevices))
    {
        // k counts from 1 and the list from 0.
        identifier = devices[k - 1].identifier;
    }

    panel.processor.setMidiOutDevice (part, identifier);
}

juce::String MenuCommands::settingsTitle (const juce::String& text)
{
    // Lets a menu caption serve as a window title: "Sound… more" becomes "Sound", and a text
    // without an ellipsis is returned whole.
    const int ellipsis = text.indexOf (juce::String::fromUTF8 ("…"));
    return ellipsis < 0 ? text : text.substring (0, ellipsis);
}

void MenuCommands::showSettings()
{
    auto* manager = deviceManager ? deviceManager() : nullptr;
    if (manager == nullptr)
        return;

    auto* page = makeSettingsPage (panel.processor, *manager);
    if (page == nullptr)
        return;

    juce::DialogWindow::LaunchOptions options;
    // Ownership of the page passes to the dialog here, so it must not be deleted or reused
    // afterwards.
    options.content.setOwned (page);
    options.dialogTitle = settingsTitle (tr ("Настройки звука и MIDI…"));
    options.dialogBackgroundColour = juce::Colour (0xff2a2b30);
    options.componentToCentreAround = &panel;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.launchAsync();
}

juce::String MenuCommands::diagnosisText (const Diagnosis& d)
{
    juce::String text;
    text << tr ("Тип") << ": " << d.deviceType << "\n";
    text << tr ("Выход") << ": " << (d.hasDevice ? d.deviceName : tr ("не открыт")) << "\n";
    // Rate, buffer and channels are only filled in when a device is open, so the line is left out
    // otherwise.
    if (d.hasDevice)
        text << tr ("Частота") << ": " << juce::String (d.sampleRate) << " Hz, " << tr ("буфер") << ": "
             << d.bufferSize << ", " << tr ("каналов") << ": " << d.outputChannels << "\n";
    // Only a change in the block count matters, not its size: 120 before and 121 after already
    // reads as sound reaching the device.
    text << tr ("Звук идёт в устройство") << ": " << (d.blocksAfter != d.blocksBefore ? tr ("да") : tr ("нет")) << "\n";
    text << tr ("Уровень сейчас") << ": " << juce::String (d.level, 3) << "\n\n";
    text << tr ("Если звука нет: «Файл ▾ → Настройки звука и MIDI…», выбери выход и нажми «Test». На Windows попробуй тип «Windows Audio» или «DirectSound» и закрой программы, которые держат звуковую карту (например, DAW с ASIO).");
    return text;
}

void MenuCommands::diagnose()
{
    auto* manager = deviceManager ? deviceManager() : nullptr;
    if (manager == nullptr)
        return;

    Diagnosis d;
    d.deviceType = manager->getCurrentAudioDeviceType();
    // A device type can be selected with no device open, so the type is reported either way.
    if (auto* device = manager->getCurrentAudioDevice())
    {
        d.hasDevice = true;
        d.deviceName = device->getName();
        d.sampleRate = device->getCurrentSampleRate();
        d.bufferSize = device->getCurrentBufferSizeSamples();
        d.outputChannels = device->getActiveOutputChannels().countNumberOfSetBits();
    }
    d.blocksBefore = panel.processor.published.blockCount.load();

    // The second count is taken after a pause that leaves the message thread free; the panel may be gone by then.
    juce::WeakReference<MainPanel> weak (&panel);
    // The first count travels inside the copied d, and mutable lets the callback complete that
    // copy. The callback uses the weak panel pointer and never this, so it does not depend on the
    // MenuCommands object.
    callAfter (diagnosisWaitMs, [weak, d]() mutable
    {
        if (auto* p = weak.get())
        {
            d.blocksAfter = p->processor.published.blockCount.load();
            d.level = p->processor.published.outputLevel.load();
            showMessage (diagnosisText (d));
        }
    });
}
