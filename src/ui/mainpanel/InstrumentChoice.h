#pragma once

#include "HostScan.h"
#include "HostedPluginWindow.h"
#include "InstrumentMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MainPanel;

/** [message thread] What the panel does about the hosted instrument: the instrument button's menu (built at each
    opening), loading the chosen plug-in or going back to the built-in sound, the plug-in's window behind the
    "Окно" button, the scan for new plug-ins, and the caption of the instrument button. The panel owns one, wires
    it once its controls exist, and detaches it first thing in its destructor. */
class InstrumentChoice
{
public:
    explicit InstrumentChoice (MainPanel& panelToUse);
    ~InstrumentChoice();

    /** Sets the two buttons' click actions and the slot's change callback, then the caption. */
    void wire();

    /** Empties the slot's change callback, then closes the window and drops a running scan (writing nothing). */
    void detach();

    /** The instrument button's click: nothing during a scan, else the menu from the known plug-ins. */
    void showHostMenu();

    /** What a choice of that menu does (0 is a dismissal). */
    void choose (const InstrumentMenu& menu, int id);

    /** The "Окно" button's click: opens the hosted plug-in's window once, or brings it to the front. */
    void openHostWindow();

    /** The instrument button's caption and tint, the chord-sound combo's state and the "Окно" button's
        visibility (the panel is laid out again when that changes). */
    void updateSynthLabel();

    /** Starts a scan unless one runs. */
    void startScan();

    HostScan* getScan() const noexcept { return scan.get(); }
    HostedPluginWindow& getWindows() noexcept { return windows; }
    bool hasWindow() const noexcept { return windows.getWindow() != nullptr; }

    /** Shows a localised text in the product's message box. */
    std::function<void (const juce::String&)> tell;

    /** The known plug-in types the menu offers from; "Plugins.xml" unless replaced (tests). */
    std::function<juce::Array<juce::PluginDescription>()> knownPlugins;

    /** How the scan looks into one file; the scanner program beside this module unless replaced (tests). */
    pluginhost::ModuleScanner scanner;

private:
    void finishScan();
    void loaded (const juce::String& name, const juce::String& error);

    MainPanel& panel;
    pluginhost::Slot& slot;
    HostedPluginWindow windows;
    std::unique_ptr<HostScan> scan;

    JUCE_DECLARE_NON_COPYABLE (InstrumentChoice)
};
