#include "InstrumentChoice.h"

#include "MainPanel.h"

#include <localisation/localisation.h>

#include <cmath>

namespace
{
    /** The one place the hosted instrument's messages reach the user. */
    void tellUser (const juce::String& text)
    {
        showMessage (text);
    }

    juce::Array<juce::PluginDescription> typesInKnownList()
    {
        juce::KnownPluginList list;
        pluginhost::loadKnownPlugins (list);
        return list.getTypes();
    }
}

InstrumentChoice::InstrumentChoice (MainPanel& panelToUse)
    : tell (tellUser),
      knownPlugins (typesInKnownList),
      scanner (pluginhost::defaultModuleScanner()),
      panel (panelToUse),
      slot (panelToUse.processor.hostedPlugin),
      windows (slot, panelToUse)
{
}

InstrumentChoice::~InstrumentChoice()
{
    detach();
}

void InstrumentChoice::wire()
{
    panel.synthHostButton.onClick = [this] { showHostMenu(); };
    panel.windowButton.onClick = [this] { openHostWindow(); };

    // Runs after every swap and removal, before the slot destroys the old plug-in: its editor goes first.
    slot.onChange = [this, weak = juce::WeakReference<MainPanel> (&panel)]
    {
        if (weak.get() == nullptr)
            return;

        windows.close();
        updateSynthLabel();
    };

    updateSynthLabel();
}

void InstrumentChoice::detach()
{
    slot.onChange = nullptr;
    windows.close();
    scan.reset();
}

//==============================================================================
void InstrumentChoice::showHostMenu()
{
    if (scan != nullptr)
        return;

    // Every swap happens on this thread, so the instance and its name are read without the slot's lock.
    const bool hosting = slot.instance != nullptr;
    const auto menu = std::make_shared<InstrumentMenu> (knownPlugins != nullptr ? knownPlugins()
                                                                                : juce::Array<juce::PluginDescription>(),
                                                        hosting, hosting ? slot.description.name : juce::String());

    // The callback keeps the list the menu was built from, so an id names the same plug-in whatever happens to
    // "Plugins.xml" while the menu is open.
    panel.buttons.showMenu (menu->build(), panel.synthHostButton, [this, menu] (int id) { choose (*menu, id); });
}

void InstrumentChoice::choose (const InstrumentMenu& menu, int id)
{
    const auto choice = menu.choose (id);

    switch (choice.kind)
    {
        case InstrumentMenu::Choice::Kind::nothing:
            return;

        case InstrumentMenu::Choice::Kind::builtIn:
            slot.clear();   // the change callback closes the window and refreshes the caption
            return;

        case InstrumentMenu::Choice::Kind::scan:
            startScan();
            return;

        case InstrumentMenu::Choice::Kind::plugin:
            break;
    }

    const auto name = choice.plugin.name;
    panel.synthHostButton.setButtonText (InstrumentMenu::loadingText (name));

    slot.load (choice.plugin, {}, [this, name, weak = juce::WeakReference<MainPanel> (&panel)] (const juce::String& error)
    {
        if (weak.get() != nullptr)
            loaded (name, error);
    });
}

void InstrumentChoice::loaded (const juce::String& name, const juce::String& error)
{
    updateSynthLabel();

    if (error.isNotEmpty())
        tell (InstrumentMenu::failureText (name, error));
    else
        openHostWindow();
}

void InstrumentChoice::openHostWindow()
{
    if (windows.open() == HostedPluginWindow::Opened::noEditor)
        tell (HostedPluginWindow::noEditorText());
}

//==============================================================================
void InstrumentChoice::startScan()
{
    if (scan != nullptr)
        return;

    scan = std::make_unique<HostScan> (slot.formats, scanner, [this] { updateSynthLabel(); },
                                       [this, weak = juce::WeakReference<MainPanel> (&panel)]
                                       {
                                           if (weak.get() != nullptr)
                                               finishScan();
                                       });
    updateSynthLabel();
}

void InstrumentChoice::finishScan()
{
    scan.reset();
    updateSynthLabel();
    showHostMenu();
}

//==============================================================================
void InstrumentChoice::updateSynthLabel()
{
    const bool hosting = slot.instance != nullptr;
    auto& button = panel.synthHostButton;

    button.setButtonText (panelcaptions::synthCaption (scan != nullptr, scan != nullptr ? scan->getProgress() : 0.0,
                                                       hosting ? slot.description.name : juce::String()));
    button.setColour (juce::TextButton::buttonColourId,
                      hosting ? skin::palette.colourAt (7).withAlpha ((juce::uint8) 0x40) : skin::palette.colourAt (2));
    panel.chordSoundCombo.setEnabled (! hosting);

    // The instrument button makes room for "Окно" while a plug-in is hosted.
    const bool showWindowButton = hosting && button.isVisible();
    if (panel.windowButton.isVisible() != showWindowButton)
    {
        panel.windowButton.setVisible (showWindowButton);
        panel.resized();
    }
}
