#include <standalone/standalone.h>

#include <ui/editor/EditorRig.h>

using namespace editortest;

namespace
{
    /** A window of the program's kind, never shown, holding whatever content the test gives it. */
    struct HiddenWindow : juce::DocumentWindow
    {
        HiddenWindow() : juce::DocumentWindow ("Quorvelle", juce::Colours::black, 0, false) {}
    };
}

TEST (ProgramMenu, OneFileMenuThatAnswersOnlyWithAPanel)
{
    const ScopedLanguageOverride russian (0);
    Menu menu;
    EXPECT_EQ (menu.getMenuBarNames(), juce::StringArray (juce::String::fromUTF8 ("Файл")));

    // No window, and a window without an editor: empty menus, and a command does nothing.
    EXPECT_EQ (menu.getMenuForIndex (0, {}).getNumItems(), 0);
    menu.menuItemSelected (920, 0);

    HiddenWindow window;
    menu.getWindow = [&window]() -> juce::ResizableWindow* { return &window; };
    EXPECT_EQ (menu.getMenuForIndex (0, {}).getNumItems(), 0);
    menu.menuItemSelected (983, 0);

    ProcessorRig rig (true);
    rig.setPlain ("midiChDrums", 10.0f);
    window.setContentOwned (rig.processor->createEditorIfNeeded(), false);

    const auto file = menu.getMenuForIndex (0, {});
    bool sawSettings = false;
    for (juce::PopupMenu::MenuItemIterator it (file); it.next();)
        sawSettings = sawSettings || it.getItem().itemID == 6;
    EXPECT_TRUE (sawSettings);

    menu.menuItemSelected (983, 0);
    EXPECT_EQ ((int) rig.plain ("midiChDrums"), 16);

    window.clearContentComponent();
}
