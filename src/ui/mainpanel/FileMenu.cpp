/*
 * Copies what the File menu needs out of the processor into a State, then builds the menu from
 * that State alone. Captions, ticks and greyed-out items therefore show the moment of the snapshot
 * and do not follow later changes while the menu is open. The builder performs no command; it only
 * attaches ids for the caller to act on.
 */
#include "FileMenu.h"

#include <engine/engine.h>
#include <localisation/localisation.h>
#include <state/state.h>

namespace filemenu
{
    State stateOf (ChordPlayerProcessor& processor, juce::PopupMenu midiOutMenu)
    {
        State state;
        state.presets = presets::listPresets();
        state.recording = processor.published.recordingArmed.load();
        state.takeLength = processor.audioTake.takeLength.load();
        state.takeWriterOpen = processor.audioTake.hasMixWriter();
        state.hasRecordedMidi = processor.recordedMidi.getNumEvents() > 0;
        // If the parameter is not found, midiOutOn keeps its default of false.
        if (auto* value = processor.parameters.getRawParameterValue (ParameterIds::midiOut))
            state.midiOutOn = value->load() > 0.0f;
        state.midiOutMenu = std::move (midiOutMenu);
        return state;
    }

    void addMenuItemWithShortcut (juce::PopupMenu& menu, int id, const char* source, const char* shortcut,
                                  bool enabled)
    {
        juce::PopupMenu::Item item (localise (source));
        item.itemID = id;
        item.isEnabled = enabled;
        item.isTicked = false;
        // "⌘O" becomes "Ctrl+O" and an empty shortcut stays empty. The text is only a label and
        // binds no key.
        item.shortcutKeyDescription = juce::String::fromUTF8 (shortcut).replace (juce::String::fromUTF8 ("⌘"), "Ctrl+");
        menu.addItem (std::move (item));
    }

    juce::PopupMenu buildFileMenu (const State& state)
    {
        juce::PopupMenu presetsMenu;
        // The id carries the position in state.presets: 1002 is presets[2]. Whoever handles the id
        // must index a list in the same order.
        for (int i = 0; i < state.presets.size(); ++i)
            presetsMenu.addItem (firstPreset + i, state.presets[i], true, false);
        // Keeps the sub-menu from being empty. The line is disabled, so it cannot be picked.
        if (state.presets.isEmpty())
            presetsMenu.addItem (noPresets, localise ("Пресетов пока нет"), false, false);

        juce::PopupMenu menu;
        menu.addSubMenu (localise ("Пресеты"), presetsMenu, true);
        addMenuItemWithShortcut (menu, openPreset, "Открыть пресет…", "⌘O", true);
        addMenuItemWithShortcut (menu, savePreset, "Сохранить пресет…", "⌘S", true);
        addMenuItemWithShortcut (menu, showPresetsFolder, "Показать папку пресетов", "", true);
        menu.addSeparator();
        addMenuItemWithShortcut (menu, saveChainMidi, "Сохранить цепочку как MIDI…", "⌘E", true);
        // One id serves both captions, so the handler has to tell start from stop by the recording
        // state.
        addMenuItemWithShortcut (menu, record, state.recording ? "Остановить запись" : "Записать исполнение", "⌘R", true);
        // Needs a take with content, a closed writer and no recording in progress: a length of
        // 48000 with the writer still open leaves the item greyed out.
        addMenuItemWithShortcut (menu, saveTakeWav, "Сохранить запись как аудио (WAV)…", "",
                                 state.takeLength > 0 && ! state.takeWriterOpen && ! state.recording);
        addMenuItemWithShortcut (menu, saveTakeMidi, "Сохранить запись как MIDI…", "",
                                 state.hasRecordedMidi && ! state.recording);
        menu.addSeparator();
        // The tick on the sub-menu's own line shows whether MIDI output is on.
        menu.addSubMenu (localise ("MIDI-выход"), state.midiOutMenu, true, nullptr, state.midiOutOn);
        menu.addSeparator();
        addMenuItemWithShortcut (menu, soundSettings, "Настройки звука и MIDI…", "⌘,", true);
        addMenuItemWithShortcut (menu, soundDiagnosis, "Что со звуком?", "", true);
        return menu;
    }
}
