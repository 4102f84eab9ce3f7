#include "Library.h"
#include "LibraryCatalogue.h"

#include <state/state.h>

#include <algorithm>
#include <cstring>

namespace library
{
    const std::vector<Category>& categories()
    {
        static const std::vector<Category> table = makeCategories();
        return table;
    }

    int chordCount (const Item& item)
    {
        const auto* text = item.progression;
        return 1 + (int) std::count (text, text + std::strlen (text), ' ');
    }

    void userPresetFiles (juce::Array<juce::File>& files)
    {
        files = presets::presetFiles();

        // The library orders by the whole file name, extension included.
        std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            return presets::naturalLess (a.getFileName(), b.getFileName());
        });
    }

    std::vector<Entry> buildEntries()
    {
        const auto& all = categories();
        std::vector<Entry> entries;

        const auto addCategory = [&entries, &all] (int index, bool byChordCount)
        {
            const auto& items = all[(size_t) index].items;
            std::vector<int> order ((size_t) items.size());

            for (size_t i = 0; i < order.size(); ++i)
                order[i] = (int) i;

            if (byChordCount)
                std::stable_sort (order.begin(), order.end(), [&items] (int a, int b)
                {
                    return chordCount (items[(size_t) a]) < chordCount (items[(size_t) b]);
                });

            for (const auto item : order)
                entries.push_back ({ index, item, {} });
        };

        const auto numCategories = (int) all.size();

        for (int c = 0; c < numCategories; ++c)
            if (all[(size_t) c].featured)
                addCategory (c, false);

        for (const std::uint8_t kind : { std::uint8_t { 0 }, std::uint8_t { 1 } })
            for (int c = 0; c < numCategories; ++c)
                if (! all[(size_t) c].featured && all[(size_t) c].kind == kind)
                    addCategory (c, true);

        juce::Array<juce::File> files;
        userPresetFiles (files);

        for (const auto& file : files)
            entries.push_back ({ -1, -1, file });

        return entries;
    }
}
