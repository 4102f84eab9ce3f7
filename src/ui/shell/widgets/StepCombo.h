#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A combo box whose right end holds two arrow zones that step to the previous or next item without opening the
    list, so sounds, styles or rhythms can be auditioned one after another. */
class StepCombo : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    enum class Zone
    {
        list,
        previous,
        next
    };

    /** The zone a click at x (relative to the combo) of a combo w wide falls in. */
    static Zone zoneAt (int x, int width) noexcept;

    /** The id a step (+1 or −1) from the selection reaches among the item ids not above maxStepId, wrapping at
        both ends; a selection outside them starts at the first; 0 when there is none to step to. */
    static int steppedId (const juce::ComboBox& combo, int maxStepId, int step);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** Items with a greater id are never reached by stepping (they stay selectable from the list). */
    int maxStepId = 0x40000000;
};
