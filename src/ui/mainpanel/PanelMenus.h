#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small menus of the panel's buttons, built apart from showing them so that they can be walked. Item texts
    are localised unless said otherwise; a result of 0 is a dismissal everywhere. */
namespace panelmenus
{
    /** The MIDI drag button's "▾" menu: ids 1..5 for the parts -1..3, the one in force ticked. */
    juce::PopupMenu dragPartMenu (int dragPart);
    /** The drag part a result of dragPartMenu stands for; the old part for 0 or an unknown id. */
    int dragPartForResult (int result, int dragPart) noexcept;
    /** The drag button's caption: the plug-ins name the part, the standalone program says only "⇩  MIDI". */
    juce::String dragCaption (int dragPart, bool standalone);
    juce::String dragTooltip (bool standalone);

    /** Where the chain starts under the host's transport: 1 on the project's bars, 2 at every start. */
    juce::PopupMenu dawBarsMenu (bool onProjectBars);

    /** The result view's instrument: 1 piano, 2 guitar, 3 ukulele, 4 bass guitar; the one in force ticked. */
    juce::PopupMenu instrumentMenu (int resultInstrument);
    /** The score export: 1 PNG, 2 PDF, 3 MIDI for a notation program. */
    juce::PopupMenu scoreExportMenu();
    /** The score's mode: 1 piano staves, 2 guitar tablature, 3 fingerstyle; the one in force ticked. */
    juce::PopupMenu scoreModeMenu (int scoreMode);
}
