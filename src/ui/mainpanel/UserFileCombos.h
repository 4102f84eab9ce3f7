#pragma once

#include "PanelSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The style and melody-rhythm combos with the user's own files in them. The listings come from the panel
    timer's cache (refreshed on its slow duty), so filling a combo never touches the disk. [message thread] */
namespace userfilecombos
{
    /** "u:" + the user item's name while one is in force, else "s:" + the built-in index. */
    juce::String styleKey (const PanelSnapshot& snapshot);
    juce::String rhythmKey (const PanelSnapshot& snapshot);

    /** Rebuilds the style combo: the create (and edit) items, the user files under "User", then the built-in
        styles under their categories; selects the item in force. */
    void fillStyleCombo (juce::ComboBox& combo, const juce::Array<juce::File>& files, const PanelSnapshot& snapshot);

    /** Rebuilds the melody-rhythm combo: the six built-in rhythms, the user files, then create (and edit). */
    void fillRhythmCombo (juce::ComboBox& combo, const juce::Array<juce::File>& files, const PanelSnapshot& snapshot);
}
