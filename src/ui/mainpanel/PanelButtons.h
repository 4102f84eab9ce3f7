#pragma once

#include "ChainCommands.h"

#include <engine/engine.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MainPanel;

/** What the panel's buttons do: the control row, the chain card, the header pairs, the main card's menus, the
    sound and auto-melody cards and the MIDI drag button. The panel owns one and wires it once its children
    exist; every menu is built by a function of its own (panelmenus, filemenu) and shown through showMenu. */
class PanelButtons
{
public:
    explicit PanelButtons (MainPanel& panelToUse);

    /** Sets the captions, tooltips and click actions; called once by the panel's constructor. */
    void wire();

    /** Shows a menu under a button and calls back with the result; the result is dropped when the panel has gone
        meanwhile. Tests replace it to pick an item at once. */
    std::function<void (const juce::PopupMenu&, juce::Component&, std::function<void (int)>)> showMenu;

    /** The part the MIDI drag button exports: -1 every part, 0 chords, 1 bass, 2 melody, 3 drums. */
    int dragPart = -1;

    /** Writes the chain (or the drag part) as a Standard MIDI File for the drag; the file exists only when the
        writing succeeded. */
    juce::File makeDragFile();

    void transpose (int semitones);
    void newMelody();
    /** The score export's chosen format (1 PNG, 2 PDF, 3 MIDI); the score view's owner saves the score. */
    std::function<void (int)> onSaveScore;
    /** Builds the MIDI output menu, for its button and the File menu's sub-menu; empty until it exists. */
    std::function<juce::PopupMenu()> midiOutMenu;
    /** Builds the File menu; when empty the button builds it from the state alone. */
    std::function<juce::PopupMenu()> fileMenu;
    /** The File menu's and the MIDI output menu's chosen id; the panel's command handling takes it when it exists. */
    std::function<void (int)> onMenuCommand;

    /** "Сохранить пресет": rewrites the open preset file, or asks for a new one when none is open or its file
        is gone. */
    void saveOpenPreset();
    /** "Как новый…": asks for a file in the presets folder (through the panel's file dialogs) and writes the
        state there. */
    void chooseSavePreset();

    /** The user preset last opened from the library, empty when none; a new panel starts without one. */
    juce::String openPresetFile;

    ProcessorChainHost host;
    ChainCommands commands;
    /** The standalone program's record command, behind the record button, the play button during a take and
        the File menu. */
    TakeRecorder recorder;

private:
    void setParameter (const char* id, float plainValue);
    float parameter (const char* id, float fallback) const;

    MainPanel& panel;
};
