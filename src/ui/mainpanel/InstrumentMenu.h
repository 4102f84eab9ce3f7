#pragma once

#include <pluginhost/pluginhost.h>

#include <juce_gui_basics/juce_gui_basics.h>

/** The menu through which the user chooses what plays the chords: the built-in sounds or one of the instrument
    plug-ins found on the computer, grouped by maker, and the refresh of that list. Built afresh at every opening
    from the known plug-ins; the object keeps its sorted list so that an identifier still names the same plug-in
    when the choice arrives. */
class InstrumentMenu
{
public:
    /** Reads "Plugins.xml" now. hostedName is the hosted plug-in's name, empty while nothing is hosted. */
    InstrumentMenu (bool hosting, const juce::String& hostedName);

    /** From a given known list (tests). */
    InstrumentMenu (const juce::Array<juce::PluginDescription>& known, bool hosting, const juce::String& hostedName);

    /** The menu: "Встроенные звуки" (ticked while nothing is hosted), the makers' submenus and the refresh item,
        or only the find item when no instrument is known. */
    juce::PopupMenu build() const;

    /** What a result identifier asks for. */
    struct Choice
    {
        enum class Kind { nothing, builtIn, scan, plugin };
        Kind kind = Kind::nothing;
        juce::PluginDescription plugin;
    };

    Choice choose (int id) const;

    const std::vector<juce::PluginDescription>& getOffered() const noexcept { return offered; }

    /** The instrument button's text while a plug-in loads. */
    static juce::String loadingText (const juce::String& pluginName);

    /** The message of a failed load. */
    static juce::String failureText (const juce::String& pluginName, const juce::String& error);

private:
    std::vector<juce::PluginDescription> offered;
    bool hosting = false;
    juce::String hostedName;
};
