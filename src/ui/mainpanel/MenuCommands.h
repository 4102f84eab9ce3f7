#pragma once

#include <engine/engine.h>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

class MainPanel;

/** The one place where the panel turns a numbered command of the File menu, the MIDI output menu, the program's
    menu bar, the settings button or a shortcut into an action.

    Ids: 1 open preset, 2 save preset, 3 show the presets folder, 4 chain as MIDI, 5 recording as MIDI,
    6 sound and MIDI settings (standalone program), 7 record / stop, 8 take as audio, 9 sound diagnosis
    (standalone program), 10 MIDI output help, 400 + 50 × part + k a part's output device (k 0 none, k ≥ 1 the
    device k − 1), 900-902 the output mode, 910-913 a part sent or not, 920 + 16 × part + channel − 1 a part's
    channel, 1000 + i a user preset. Every other id does nothing.

    The menus built here remember which device or preset file each item stood for, so a choice made after the
    device list or the presets folder changed under the open menu still means what the user saw. [message thread] */
class MenuCommands
{
public:
    explicit MenuCommands (MainPanel& panelToUse);

    /** Hands the dispatcher to the buttons, the gear, the shortcuts and the take recorder. */
    void wire();

    void handle (int commandId);

    /** The File menu for its button and the program's menu bar, from the state now. */
    juce::PopupMenu fileMenu();
    /** The MIDI output menu, listing the devices once for this opening. */
    juce::PopupMenu midiOutMenu();

    /** The settings dialog's title: the localised menu text cut before its first "…". */
    static juce::String settingsTitle (const juce::String& localisedMenuText);

    /** What the sound diagnosis reports. */
    struct Diagnosis
    {
        juce::String deviceType;
        bool hasDevice = false;
        juce::String deviceName;
        double sampleRate = 0.0;
        int bufferSize = 0;
        int outputChannels = 0;
        juce::int64 blocksBefore = 0, blocksAfter = 0;
        float level = 0.0f;
    };
    static juce::String diagnosisText (const Diagnosis& d);
    static constexpr int diagnosisWaitMs = 300;

    /** Seams: the MIDI outputs now, the standalone program's device manager (null in the plug-ins, where 6 and
        9 do nothing), the delayed call of the diagnosis and the opening of a folder in the file browser. */
    std::function<juce::Array<juce::MidiDeviceInfo>()> listDevices;
    std::function<juce::AudioDeviceManager*()> deviceManager;
    std::function<void (int delayMs, std::function<void()>)> callAfter;
    std::function<void (const juce::File&)> revealFolder;

private:
    void openPreset (int index);
    void chooseDevice (int commandId);
    void setParameter (const juce::String& id, float plainValue);
    void showSettings();
    void diagnose();

    MainPanel& panel;
    std::map<int, juce::File> presetItems;
    std::map<int, juce::String> deviceItems;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MenuCommands)
};
