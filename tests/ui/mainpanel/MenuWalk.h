#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace menuwalk
{
    /** One line of a menu as the user sees it. */
    struct Line
    {
        int id = 0;
        juce::String text, shortcut;
        bool enabled = false, ticked = false, header = false, separator = false;
        const juce::PopupMenu* subMenu = nullptr;
    };

    /** The menu's lines at its top level, in order. */
    inline std::vector<Line> lines (const juce::PopupMenu& menu)
    {
        std::vector<Line> result;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            result.push_back ({ item.itemID, item.text, item.shortcutKeyDescription, item.isEnabled, item.isTicked,
                                item.isSectionHeader, item.isSeparator, item.subMenu.get() });
        }
        return result;
    }

    /** The line with an id, or an empty line with id 0. */
    inline Line find (const juce::PopupMenu& menu, int id)
    {
        for (const auto& line : lines (menu))
            if (line.id == id && ! line.header && ! line.separator)
                return line;
        return {};
    }

    /** The items that can be chosen, as ids in order. */
    inline std::vector<int> ids (const juce::PopupMenu& menu)
    {
        std::vector<int> result;
        for (const auto& line : lines (menu))
            if (line.id != 0 && ! line.header && ! line.separator && line.subMenu == nullptr)
                result.push_back (line.id);
        return result;
    }
}
