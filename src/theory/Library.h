#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace library
{
    /** One ready progression in the progression text, written against a major (mode 0) or minor (mode 1) tonic. */
    struct Item
    {
        std::int32_t mode = 0;              // 0 major, 1 natural minor
        const char* progression = "";       // chords separated by single spaces
        const char* title = nullptr;        // UTF-8 Russian source text of the item's own name, or null
    };

    /** A mood or genre and its progressions. */
    struct Category
    {
        const char* name = "";              // UTF-8 Russian source text; a mood carries " · " and its English name
        std::uint8_t kind = 0;              // 0 mood, 1 genre
        std::vector<Item> items;
        bool featured = false;              // shown first with its items in table order
    };

    /** One row of the combined list of library items and user preset files. */
    struct Entry
    {
        std::int32_t category = -1;         // index into categories(); -1 for a preset file
        std::int32_t item = -1;             // index into that category's items; -1 for a preset file
        juce::File file;                    // the preset file; empty for a library item
    };

    /** The 41 built-in categories, built on first use and never changed. [any thread] */
    const std::vector<Category>& categories();

    /** The combined list: the featured items in table order, then every mood and every genre with its items
        ordered by chord count (stable), then the user's preset files. Rebuilt from the disk on every call.
        [message thread] */
    std::vector<Entry> buildEntries();

    /** Fills files with the "*.vstpreset" files directly in the presets folder, in natural order of their file
        names ignoring case. A missing folder gives none. [message thread] */
    void userPresetFiles (juce::Array<juce::File>& files);

    /** The number of chords of a progression text: its pieces between single spaces. */
    int chordCount (const Item& item);

    /** A category's name as a source text for localise. */
    inline juce::String nameOf (const Category& category)   { return juce::String::fromUTF8 (category.name); }

    /** An item's title as a source text for localise; empty for an untitled item. */
    inline juce::String titleOf (const Item& item)
    {
        return item.title != nullptr ? juce::String::fromUTF8 (item.title) : juce::String();
    }
}
