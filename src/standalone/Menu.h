#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The program's menu-bar model: one "Файл" menu, the same File menu the panel's File button opens, carried out by
    the panel's commands. No window attaches it today; it answers only while the window shows an editor with a
    panel and is empty otherwise. [message thread] */
class Menu : public juce::MenuBarModel
{
public:
    /** The program's main window, or null; the application sets it once the window exists. */
    std::function<juce::ResizableWindow*()> getWindow;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

private:
    juce::Component* currentContent() const;
};
