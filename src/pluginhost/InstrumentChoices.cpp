/*
 * Turns the known plug-ins into what an instrument menu shows: a filtered, sorted list, then maker
 * groups that point into that list by index. The groups hold no descriptions of their own, so the
 * indices only fit the list that was grouped, in the same order.
 */
#include "InstrumentChoices.h"

#include <algorithm>
#include <map>

namespace pluginhost
{
    std::vector<juce::PluginDescription> offeredInstruments (const juce::Array<juce::PluginDescription>& known)
    {
        std::vector<juce::PluginDescription> offered;

        // The system never offers itself, in any of its formats or spellings.
        for (const auto& type : known)
            if (type.isInstrument && ! type.name.containsIgnoreCase ("Quorvelle"))
                offered.push_back (type);

        // Entries that compare equal, such as one plug-in in two formats, may come out in either
        // order: std::sort is not stable.
        std::sort (offered.begin(), offered.end(), [] (const auto& a, const auto& b)
        {
            return (a.manufacturerName + a.name).compareNatural (b.manufacturerName + b.name) < 0;
        });

        return offered;
    }

    std::vector<MakerGroup> groupByMaker (const std::vector<juce::PluginDescription>& offered)
    {
        std::map<juce::String, std::vector<int>> byMaker;

        for (int i = 0; i < (int) offered.size(); ++i)
        {
            const auto& maker = offered[(size_t) i].manufacturerName;
            // Indices go in ascending, so each group keeps the list's order even when makers
            // interleave: "Ab", "ab", "Ab" give "Ab" {0, 2} and "ab" {1}.
            byMaker[maker.isEmpty() ? juce::String ("?") : maker].push_back (i);
        }

        std::vector<MakerGroup> groups;
        for (auto& [maker, entries] : byMaker)
            groups.push_back ({ maker, std::move (entries) });

        return groups;
    }

    juce::String instrumentItemText (const juce::PluginDescription& plugin)
    {
        return plugin.name + "  (" + plugin.pluginFormatName + ")";
    }
}
