/*
 * Passes the window's current content to the editor commands, looked up afresh on each call so
 * that no pointer outlives its editor.
 */
#include "Menu.h"

#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

juce::StringArray Menu::getMenuBarNames()
{
    return { localise ("Файл") };
}

juce::Component* Menu::currentContent() const
{
    // Calling an unset std::function would throw, hence the test.
    auto* window = getWindow ? getWindow() : nullptr;
    return window != nullptr ? window->getContentComponent() : nullptr;
}

juce::PopupMenu Menu::getMenuForIndex (int, const juce::String&)
{
    return editorcommands::fileMenu (currentContent());
}

void Menu::menuItemSelected (int menuItemID, int)
{
    editorcommands::run (currentContent(), menuItemID);
}
