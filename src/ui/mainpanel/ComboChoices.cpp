/*
 * Carries out a choice from the style or melody-rhythm combo by sorting the item id into ranges:
 * built-in items set a parameter, listed files are read and installed, and the two highest ids
 * open an editor through the panel's hooks. An id outside these ranges changes nothing in the
 * processor. Both handlers end by clearing the list key, after a failed choice too, so the timer
 * brings the combo back in line with what is in force.
 */
#include "ComboChoices.h"

#include "MainPanel.h"

#include <state/state.h>
#include <theory/theory.h>

#include <cmath>

namespace combochoices
{
    namespace
    {
        void setParameter (MainPanel& panel, const char* id, float plainValue)
        {
            if (auto* parameter = panel.processor.parameters.getParameter (id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }

        /** The listed user file of an id, or none when the id lies past the list (the folder changed). */
        juce::File listedFile (const juce::Array<juce::File>& files, int id)
        {
            const int index = id - firstFileId;
            return index >= 0 && index < files.size() ? files[index] : juce::File();
        }
    }

    void wire (MainPanel& panel)
    {
        auto* p = &panel;
        panel.styleCombo.onChange = [p] { styleChosen (*p, p->styleCombo.getSelectedId()); };
        panel.melRhythmCombo.onChange = [p] { rhythmChosen (*p, p->melRhythmCombo.getSelectedId()); };
    }

    void styleChosen (MainPanel& panel, int id)
    {
        auto& processor = panel.processor;
        const int builtIn = (int) styles::builtInStyles().size();

        if (id >= 1 && id <= builtIn)
        {
            // The user grid is taken out first. Item ids count from 1 and the parameter from 0, so
            // item 3 sets 2.
            userstyle::install (processor.styleSource, nullptr);
            setParameter (panel, ParameterIds::style, (float) (id - 1));
        }
        else if (id >= firstFileId && id < createId)
        {
            if (const auto file = listedFile (panel.panelTimer.styleFiles, id); file.existsAsFile())
            {
                // Parsed into a local grid, so a file that does not parse leaves the style in
                // force as it was.
                userstyle::Grid grid;
                if (userstyle::fromJson (file.loadFileAsString(), grid))
                    userstyle::install (processor.styleSource, &grid);
            }
        }
        else if ((id == createId || id == editId) && panel.buttons.onStyleEditor)
        {
            panel.buttons.onStyleEditor (id == editId);
        }

        panel.panelTimer.styleListKey.clear();
    }

    void rhythmChosen (MainPanel& panel, int id)
    {
        auto& processor = panel.processor;

        if (id >= 1 && id <= 6)
        {
            // Switched off before refreshMelody, so the refresh runs without the user rhythm.
            processor.userRhythmState.userRhythmActive = false;
            processor.refreshMelody();
            setParameter (panel, ParameterIds::melRhythm, (float) (id - 1));
        }
        else if (id >= firstFileId && id < createId)
        {
            if (const auto file = listedFile (panel.panelTimer.rhythmFiles, id); file.existsAsFile())
            {
                melody::UserRhythm rhythm;
                if (melody::readRhythm (file.loadFileAsString(), rhythm))
                {
                    processor.userRhythmState.use (rhythm);
                    processor.refreshMelody();
                }
            }
        }
        else if ((id == createId || id == editId) && panel.buttons.onRhythmEditor)
        {
            const auto& published = processor.published;
            const int timeSig = (int) processor.parameters.getRawParameterValue (ParameterIds::timeSig)->load();
            panel.buttons.onRhythmEditor (id == editId, rhythmMeter (timeSig, published.hostTimeSigNumerator.load(),
                                                                     published.hostTimeSigDenominator.load()));
        }

        panel.panelTimer.rhythmListKey.clear();
    }

    RhythmMeter rhythmMeter (int timeSig, int hostNumerator, int hostDenominator) noexcept
    {
        // Quarter notes per bar and per beat; timeSig 1 takes the first row and values above 6 the
        // last.
        static constexpr double fixed[6][2] { { 4, 1 }, { 3, 1 }, { 2, 1 }, { 5, 1 }, { 3, 1.5 }, { 6, 1.5 } };

        RhythmMeter meter;
        if (timeSig >= 1)
        {
            const auto row = juce::jmin (timeSig - 1, 5);
            meter.barQuarters = fixed[row][0];
            meter.beatQuarters = fixed[row][1];
        }
        else if (hostNumerator >= 1 && hostDenominator >= 1)
        {
            const int numerator = juce::jlimit (1, 32, hostNumerator);
            meter.barQuarters = numerator * 4.0 / hostDenominator;
            // Eighth-note meters in threes beat in dotted quarters: 6/8 gives a 3-quarter bar with
            // 1.5-quarter beats, while 7/8 gives 3.5 and 0.5.
            meter.beatQuarters = hostDenominator == 8 && numerator % 3 == 0 ? 1.5 : 4.0 / hostDenominator;
        }

        // Four steps go to a quarter, so 6/8 comes to 12 steps a bar and 6 a beat. The floors
        // catch tiny meters: a 1/16 bar would round to 1 step and is raised to 4.
        meter.stepsPerBar = juce::jmax (4, (int) std::lround (meter.barQuarters * 4.0));
        meter.stepsPerBeat = juce::jmax (1, (int) std::lround (meter.beatQuarters * 4.0));
        return meter;
    }
}
