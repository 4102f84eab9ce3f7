#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace pluginhost
{
    /** The instrument plug-ins a menu offers, as plain values: the known instruments without the product itself,
        sorted by maker and name in natural order ("Synth 2" before "Synth 10", letter case ignored). Entry i is
        menu item 100 + i. */
    std::vector<juce::PluginDescription> offeredInstruments (const juce::Array<juce::PluginDescription>& known);

    /** One maker's submenu: its title ("?" for an unnamed maker) and the indices of its entries in the offered
        list, in that list's order. */
    struct MakerGroup
    {
        juce::String maker;
        std::vector<int> entries;
    };

    /** The offered list grouped by maker, the groups in the order juce::String compares their titles (code point
        by code point, letter case significant: makers differing in case get submenus of their own). */
    std::vector<MakerGroup> groupByMaker (const std::vector<juce::PluginDescription>& offered);

    /** An entry's item text: name + "  (" + format + ")". */
    juce::String instrumentItemText (const juce::PluginDescription& plugin);

    /** Menu item identifiers. */
    namespace instrumentMenuIds
    {
        constexpr int dismissed = 0;
        constexpr int builtIn = 1;
        constexpr int scan = 2;
        constexpr int firstPlugin = 100;
    }
}
