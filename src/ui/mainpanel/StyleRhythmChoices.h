#pragma once

#include "TimerRules.h"

#include <engine/engine.h>
#include <ui/views/views.h>

#include <functional>

class MainPanel;

/** What picking an item of the style list or the melody-rhythm list does: a built-in item sets its parameter
    (and switches the user style or rhythm off), a user file is read and put in force without touching the
    parameter, and the create and edit commands open the editors. [message thread] */
namespace stylerhythmchoices
{
    inline constexpr int firstFileId = 5001, createId = 9001, editId = 9002;

    /** The most user files a list offers: their ids stay below the commands. */
    inline constexpr int maximumListedFiles = timerrules::maximumListedFiles;

    /** A user file bigger than this is not read: the real ones are a few kilobytes. */
    inline constexpr juce::int64 maximumFileBytes = 256 * 1024;

    /** The whole text of a user file; empty when it is missing, a folder or bigger than the cap. */
    juce::String readUserFile (const juce::File& file);

    /** The grid the style editor opens with: for create one bar with the default hits, for edit the installed
        grid (kept after a switch-off), cut to one bar when its first row is empty. */
    userstyle::Grid styleGridFor (int command, const userstyle::Grid& installed);

    /** The rhythm the rhythm editor opens with: for create (and for edit while no user rhythm is in force) the
        default one-bar rhythm of the meter, else the rhythm in force; resized to the meter's steps a bar. */
    melody::UserRhythm rhythmFor (int command, bool userRhythmInForce, const melody::UserRhythm& inForce,
                                  int stepsPerBar);

    /** Opens the style editor on a new grid (create) or the installed one (edit): installed at once, shown in
        front without taking the focus, ticking. */
    void openStyleEditor (ChordPlayerProcessor& processor, StyleEditor& editor, bool edit);

    /** Opens the rhythm editor on a new rhythm (create, or edit while no user rhythm is in force) or the rhythm in
        force, on the meter's steps; switches the automatic melody on; shown in front with the focus, ticking. */
    void openRhythmEditor (ChordPlayerProcessor& processor, RhythmEditor& editor, bool edit, int stepsPerBar,
                           int stepsPerBeat);

    /** The panel's side of the choices: the editors to open and what to tell the panel. */
    struct Wiring
    {
        ChordPlayerProcessor& processor;
        StyleEditor& styleEditor;
        RhythmEditor& rhythmEditor;
        /** The list's remembered signature is dropped, so that the next tick rebuilds it. */
        std::function<void()> styleListStale, rhythmListStale;
    };

    /** The style list's change handler for an item id and the listed files. */
    void styleChosen (Wiring& wiring, int id, const juce::Array<juce::File>& files);

    /** The melody-rhythm list's change handler for an item id and the listed files. */
    void rhythmChosen (Wiring& wiring, int id, const juce::Array<juce::File>& files);

    /** Gives the panel's style and melody-rhythm lists their change handlers and the editors their on-close
        callbacks: closing an editor makes the next tick list the user's files again and rebuild its list. */
    void wire (MainPanel& panel);
}
