#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MainPanel;

/** The header's menus (language, window size, help), each built by a function from the state at the moment it
    opens, and what their choices do. */
namespace headermenus
{
    /** The eight languages by their own names, English first; item id = language index + 1. */
    juce::PopupMenu languageMenu (int currentLanguage);

    /** The language a result asks for, or −1 when nothing is to change (dismissed, or the language in force). */
    int languageChoice (int result, int currentLanguage);

    /** "Размер окна": fit to the screen (id 1, never ticked), then 50 % to 130 % (ids 50 .. 130). */
    juce::PopupMenu windowSizeMenu (float uiScale);

    /** The scale a window-size result asks for: 0 for fit to the screen, r / 100 otherwise; −1 when dismissed. */
    float windowSizeChoice (int result);

    /** The help button's menu: 1 the quick tour, 2 the manual. */
    juce::PopupMenu helpMenu();

    /** [message thread] What a help result does on the panel. */
    void applyHelpChoice (MainPanel& panel, int result);

    /** [message thread] Opens a menu from a header button, with the panel's look-and-feel; the completion runs only
        while the panel lives, and not for a dismissed menu. */
    void showFrom (MainPanel& panel, juce::Component& button, juce::PopupMenu menu, std::function<void (MainPanel&, int)> done);
}
