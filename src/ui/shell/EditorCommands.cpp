/*
 * Casts a plain component down to the chord player's editor and passes menu requests to the panel
 * it currently shows.
 */
#include "EditorCommands.h"

#include "ChordPlayerEditor.h"

namespace editorcommands
{
    namespace
    {
        // Null for a null or foreign component, and also while the editor has no panel; both
        // callers test for it.
        MainPanel* panelOf (juce::Component* editor)
        {
            auto* chordPlayer = dynamic_cast<ChordPlayerEditor*> (editor);
            return chordPlayer != nullptr ? chordPlayer->getPanel() : nullptr;
        }
    }

    juce::PopupMenu fileMenu (juce::Component* editor)
    {
        if (auto* panel = panelOf (editor))
            return panel->menuCommands.fileMenu();
        return {};
    }

    bool run (juce::Component* editor, int commandId)
    {
        auto* panel = panelOf (editor);
        if (panel == nullptr)
            return false;

        panel->handleMenuCommand (commandId);
        return true;
    }
}
