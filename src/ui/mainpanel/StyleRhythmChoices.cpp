/*
 * Turns a picked list id into an action: a built-in item, a user file, or a command that opens an
 * editor. wire installs the combo handlers, which bundle the processor, the editors and the list
 * callbacks into a Wiring and pass it to styleChosen or rhythmChosen. Those share the id ranges,
 * and afterwards mark their list stale so that the timer rebuilds it from what is really in force.
 * The grid and rhythm an editor starts with are worked out separately, without touching the
 * processor.
 */
#include "StyleRhythmChoices.h"

#include "MainPanel.h"
#include "PanelFace.h"

#include <mutex>

namespace stylerhythmchoices
{
    namespace
    {
        // Takes the value in the parameter's own units and converts it to the 0 to 1 range the
        // host expects. The gesture pair lets the host treat the change as one user edit. An
        // unknown id is ignored.
        void setParameter (ChordPlayerProcessor& processor, const char* id, float value)
        {
            if (auto* parameter = panelface::parameters (processor).getParameter (id))
            {
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
                parameter->endChangeGesture();
            }
        }

        void show (juce::Component& editor, bool takeFocus)
        {
            editor.setVisible (true);
            editor.toFront (takeFocus);
        }

        // Proves that id - firstFileId is a valid index before a file is fetched: with three
        // files, 5001 to 5003 pass and 5004 fails. The second limit keeps the command ids out
        // however long the array is.
        bool isFileId (int id, const juce::Array<juce::File>& files)
        {
            return id >= firstFileId && id - firstFileId < files.size() && id - firstFileId < maximumListedFiles;
        }
    }

    juce::String readUserFile (const juce::File& file)
    {
        // The size is checked before loading, so that a huge file never reaches memory; one of
        // exactly 262144 bytes is still read.
        if (! file.existsAsFile() || file.getSize() > maximumFileBytes)
            return {};
        return textbytes::loadFile (file);
    }

    userstyle::Grid styleGridFor (int command, const userstyle::Grid& installed)
    {
        userstyle::Grid grid;

        if (command == editId)
        {
            grid = installed;
        }
        else
        {
            grid.resize (1);
            // The default bar has a hit on every fourth step of row 0 and on steps 0 and 8 of row
            // 8.
            for (const int step : { 0, 4, 8, 12 })
                grid.rows[0][(size_t) step] = 2;
            for (const int step : { 0, 8 })
                grid.rows[8][(size_t) step] = 4;
        }

        const auto& first = grid.rows[0];
        // Row 0 alone decides, whatever the other rows hold. all_of is also true for a row without
        // steps, so an installed grid that was never filled is resized too.
        if (std::all_of (first.begin(), first.end(), [] (int v) { return v == 0; }))
            grid.resize (1);
        return grid;
    }

    melody::UserRhythm rhythmFor (int command, bool inForce, const melody::UserRhythm& rhythmInForce, int stepsPerBar)
    {
        melody::UserRhythm rhythm;
        if (command == editId && inForce)
            rhythm = rhythmInForce;
        else
            rhythm.reset (stepsPerBar);

        // A rhythm made in another meter is fitted to the current one with its bar count kept: two
        // bars of 16 steps become two bars of 12 when stepsPerBar is 12.
        if (rhythm.steps.empty() || rhythm.barSteps != stepsPerBar)
            rhythm.resize (rhythm.bars, stepsPerBar);
        return rhythm;
    }

    void openStyleEditor (ChordPlayerProcessor& processor, StyleEditor& editor, bool edit)
    {
        userstyle::Grid installed;
        {
            // The lock covers just the copy, so the editor is opened on a private grid with the
            // lock already released.
            std::lock_guard<std::mutex> hold (processor.styleSource.lock);
            installed = processor.styleSource.userStyleGrid;
        }

        editor.open (styleGridFor (edit ? editId : createId, installed));
        // The style editor leaves the focus where it is: the name field takes it only when clicked.
        show (editor, false);
        editor.startTicking();
    }

    void openRhythmEditor (ChordPlayerProcessor& processor, RhythmEditor& editor, bool edit, int stepsPerBar,
                           int stepsPerBeat)
    {
        auto& state = processor.userRhythmState;
        // Read once, so that the copy and the choice in rhythmFor rest on the same answer.
        const bool inForce = state.userRhythmActive.load();
        const auto rhythm = rhythmFor (edit ? editId : createId, inForce, inForce ? state.copy() : melody::UserRhythm {},
                                       stepsPerBar);

        // The switch is stored as a float, so below 0.5 means off. It is written only when off,
        // which spares the host a needless edit.
        if (processor.parameterValues().autoMelody->load() < 0.5f)
            setParameter (processor, ParameterIds::autoMelody, 1.0f);

        editor.open (rhythm, stepsPerBeat);
        show (editor, true);
        // JUCE expects a component to be on screen before it grabs the focus, and setVisible does
        // not ensure that while a parent is hidden.
        if (editor.isShowing())
            editor.grabKeyboardFocus();
        editor.startTicking();
    }

    // An id in none of the ranges, such as 0 for no selection, changes nothing but still marks the
    // list stale.
    void styleChosen (Wiring& w, int id, const juce::Array<juce::File>& files)
    {
        auto& processor = w.processor;
        const int numBuiltIn = (int) styles::builtInStyles().size();

        if (id >= 1 && id <= numBuiltIn)
        {
            // Done whatever the parameter holds, so picking the built-in style that is already set
            // still turns the user style off.
            userstyle::install (processor.styleSource, nullptr);
            setParameter (processor, ParameterIds::style, (float) (id - 1));
        }
        else if (isFileId (id, files))
        {
            userstyle::Grid grid;
            // Text that does not parse installs nothing, and the style in force stays.
            if (userstyle::fromJson (readUserFile (files.getReference (id - firstFileId)), grid))
                userstyle::install (processor.styleSource, &grid);
        }
        else if (id == createId || id == editId)
        {
            openStyleEditor (processor, w.styleEditor, id == editId);
        }

        // Needed after a failed file or a command as well: the combo then shows the picked item,
        // and the rebuild returns it to the style in force.
        if (w.styleListStale)
            w.styleListStale();
    }

    void rhythmChosen (Wiring& w, int id, const juce::Array<juce::File>& files)
    {
        auto& processor = w.processor;
        auto& state = processor.userRhythmState;

        if (id >= 1 && id <= 6)
        {
            {
                const juce::SpinLock::ScopedLockType hold (state.userRhythmLock);
            }
            state.userRhythmActive.store (false);
            processor.refreshMelody();
            setParameter (processor, ParameterIds::melRhythm, (float) (id - 1));
        }
        else if (isFileId (id, files))
        {
            melody::UserRhythm rhythm;
            // As with styles, an unreadable file leaves the current rhythm alone.
            if (melody::readRhythm (readUserFile (files.getReference (id - firstFileId)), rhythm))
            {
                state.use (rhythm);
                processor.refreshMelody();
            }
        }
        else if (id == createId || id == editId)
        {
            const auto& v = processor.parameterValues();
            // Resolved at the time of the pick from the time signature setting and the host's, so
            // the editor's steps suit the meter of that moment.
            const auto meter = editors::meterFor ((int) v.timeSig->load(),
                                                  processor.published.hostTimeSigNumerator.load(),
                                                  processor.published.hostTimeSigDenominator.load());
            openRhythmEditor (processor, w.rhythmEditor, id == editId, editors::stepsPerBar (meter),
                              editors::stepsPerBeat (meter));
        }

        if (w.rhythmListStale)
            w.rhythmListStale();
    }

    void wire (MainPanel& panel)
    {
        // The handlers copy this plain pointer, so the panel must outlive them.
        auto* p = &panel;
        // The keys built for the lists always start with "u:" or "s:", so an empty one can't match
        // and forces a rebuild.
        const auto styleStale = [p] { p->panelTimer.styleListKey.clear(); };
        const auto rhythmStale = [p] { p->panelTimer.rhythmListKey.clear(); };
        // Closing an editor may have saved or deleted a file: list the folders again at the next tick.
        const auto rescan = [p] { p->panelTimer.listingsTaken = 0; };

        panel.styleEditor.onClose = [styleStale, rescan] { styleStale(); rescan(); };
        panel.rhythmEditor.onClose = [rhythmStale, rescan] { rhythmStale(); rescan(); };

        panel.styleCombo.onChange = [p, styleStale, rhythmStale]
        {
            Wiring w { p->processor, p->styleEditor, p->rhythmEditor, styleStale, rhythmStale };
            // Has to be the same array the combo was filled from, because the id is an index into
            // it: 5003 means styleFiles[2].
            styleChosen (w, p->styleCombo.getSelectedId(), p->panelTimer.styleFiles);
        };
        panel.melRhythmCombo.onChange = [p, styleStale, rhythmStale]
        {
            Wiring w { p->processor, p->styleEditor, p->rhythmEditor, styleStale, rhythmStale };
            rhythmChosen (w, p->melRhythmCombo.getSelectedId(), p->panelTimer.rhythmFiles);
        };
    }
}
