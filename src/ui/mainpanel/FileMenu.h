#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ChordPlayerProcessor;

/** The File menu of the standalone program. It only offers commands: the panel carries out the chosen id.
    Ids: 1000 + i the sorted presets, -1 the "no presets" line (never delivered), 1 open preset, 2 save preset,
    3 show the presets folder, 4 chain as MIDI, 7 record / stop recording, 8 take as WAV, 5 take as MIDI,
    6 sound and MIDI settings, 9 the sound diagnosis. */
namespace filemenu
{
    /** What the menu shows, read from the processor when it opens. */
    struct State
    {
        juce::StringArray presets;
        bool recording = false;
        juce::int64 takeLength = 0;
        bool takeWriterOpen = false;
        bool hasRecordedMidi = false;
        bool midiOutOn = false;
        juce::PopupMenu midiOutMenu;
    };

    enum Id
    {
        openPreset = 1,
        savePreset = 2,
        showPresetsFolder = 3,
        saveChainMidi = 4,
        saveTakeMidi = 5,
        soundSettings = 6,
        record = 7,
        saveTakeWav = 8,
        soundDiagnosis = 9,
        noPresets = -1,
        firstPreset = 1000
    };

    /** [message thread] The recording state, the presets and the MIDI output switch of the processor; the
        MIDI output sub-menu is the caller's. */
    State stateOf (ChordPlayerProcessor& processor, juce::PopupMenu midiOutMenu);

    /** One item: localised text, id, enabled state, never ticked, "⌘" shown as "Ctrl+" beside it. */
    void addMenuItemWithShortcut (juce::PopupMenu& menu, int id, const char* source, const char* shortcut,
                                  bool enabled);

    /** The menu, built anew at every opening. */
    juce::PopupMenu buildFileMenu (const State& state);
}
