#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The File menu and its commands as the program's window reaches them: through the editor it shows, without
    knowing the panel inside. [message thread] */
namespace editorcommands
{
    /** The File menu of the panel in the editor, or an empty menu when the component is not an editor with a
        panel. */
    juce::PopupMenu fileMenu (juce::Component* editor);

    /** Carries out a menu command in the editor's panel; false (and nothing done) without one. */
    bool run (juce::Component* editor, int commandId);
}
