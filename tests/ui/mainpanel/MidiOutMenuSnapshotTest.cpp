/*
 * For each of five language indexes a fresh rig and panel build the menu from two fixed devices.
 * The top-level items are collected first, so that the image height is known, and each is then
 * painted into its own strip, by its custom component if it has one or as plain text if not. The
 * test asserts nothing about the result.
 */
#include <ui/editor/EditorRig.h>

using namespace editortest;

// Paints the MIDI output menu's rows, and each part's channel and device headings, the way the open menu shows
// them, into one picture per language under QUORVELLE_SHOTS_DIR (nothing is written without it).
TEST (MidiOutMenuSnapshot, RowsInEachLanguage)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("QUORVELLE_SHOTS_DIR", {});
    if (folder.isEmpty())
        GTEST_SKIP() << "set QUORVELLE_SHOTS_DIR to look at the menu";

    for (const int language : { 0, 1, 3, 6, 7 })
    {
        const ScopedLanguageOverride scope (language);
        ProcessorRig rig (true);
        MainPanel panel (*rig.processor);
        juce::Array<juce::MidiDeviceInfo> devices;
        devices.add ({ "Midi Through Port-0", "a" });
        devices.add ({ "USB Keys MIDI 1", "b" });
        panel.menuCommands.listDevices = [devices] { return devices; };
        const auto menu = panel.midiOutMenu();

        // These are raw pointers to components the menu holds, so the menu must outlive the list.
        std::vector<std::pair<juce::String, juce::PopupMenu::CustomComponent*>> items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.emplace_back (it.getItem().text, it.getItem().customComponent.get());

        const int width = 420, rowHeight = 26;
        juce::Image image (juce::Image::RGB, width, rowHeight * (int) items.size(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff2a2b30));
        int y = 0;
        for (auto& [text, component] : items)
        {
            if (component != nullptr)
            {
                component->setLookAndFeel (&panel.lookAndFeel);
                component->setBounds (0, 0, width, rowHeight);
                juce::Graphics::ScopedSaveState save (g);
                // The component paints from its own 0, 0, so the origin moves to its strip. The
                // saved state undoes this at the end of the block, which the text branch relies on
                // when it adds y itself.
                g.setOrigin (0, y);
                component->paintEntireComponent (g, false);
                component->setLookAndFeel (nullptr);
            }
            else
            {
                g.setColour (juce::Colours::white);
                g.setFont (makeUiFont (14.0f, false));
                g.drawText (text, 12, y, width - 24, rowHeight, juce::Justification::centredLeft);
            }
            y += rowHeight;
        }
        // A FileOutputStream opens an existing file at its end, so a picture from an earlier run
        // has to go first.
        juce::File (folder).getChildFile ("midiout-" + juce::String (language) + ".png").deleteFile();
        juce::FileOutputStream out (juce::File (folder).getChildFile ("midiout-" + juce::String (language) + ".png"));
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
