#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MainPanel;

/** What choosing an item of the style and melody-rhythm combos does: a built-in item plays again, a user file
    is read and put in force, the create and edit items open their editors (through the panel's hooks). Every
    choice leaves the combo to the timer, which rebuilds its list and selection on its next tick.
    [message thread] */
namespace combochoices
{
    inline constexpr int firstFileId = 5001, createId = 9001, editId = 9002;

    /** Attaches the two combos' change handlers. */
    void wire (MainPanel& panel);

    void styleChosen (MainPanel& panel, int id);
    void rhythmChosen (MainPanel& panel, int id);

    /** The bar a new or edited melody rhythm is drawn on. */
    struct RhythmMeter
    {
        double barQuarters = 4.0, beatQuarters = 1.0;
        int stepsPerBar = 16, stepsPerBeat = 4;
    };

    /** From "timeSig" (0 automatic: the host's meter) and the host's meter. The host's numerator is outside
        input and is held to 1..32, so a host reporting 1000/4 cannot ask for thousands of steps; a meter the
        host does not report (below 1) is 4/4. */
    RhythmMeter rhythmMeter (int timeSig, int hostNumerator, int hostDenominator) noexcept;
}
