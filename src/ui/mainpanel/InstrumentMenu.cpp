/*
 * Turns the known plug-ins into a popup menu, and the number that menu returns back into a choice.
 * The constructor filters the instruments once and stores them; build() numbers its plug-in items
 * by their index in that stored list, and choose() undoes the numbering on the same list. Both
 * must therefore be called on the same object, since another one may hold a different list.
 */
#include "InstrumentMenu.h"

#include <localisation/localisation.h>

namespace
{
    juce::Array<juce::PluginDescription> knownTypes()
    {
        juce::KnownPluginList list;
        pluginhost::loadKnownPlugins (list);
        return list.getTypes();
    }
}

InstrumentMenu::InstrumentMenu (bool isHosting, const juce::String& nameHosted)
    : InstrumentMenu (knownTypes(), isHosting, nameHosted)
{
}

InstrumentMenu::InstrumentMenu (const juce::Array<juce::PluginDescription>& known, bool isHosting,
                                const juce::String& nameHosted)
    : offered (pluginhost::offeredInstruments (known)), hosting (isHosting), hostedName (nameHosted)
{
}

juce::PopupMenu InstrumentMenu::build() const
{
    namespace ids = pluginhost::instrumentMenuIds;

    juce::PopupMenu menu;
    menu.addItem (ids::builtIn, localise ("Встроенные звуки"), true, ! hosting);
    menu.addSeparator();

    if (offered.empty())
    {
        menu.addItem (ids::scan, localise ("Найти синтезаторы на этом компьютере…"));
        return menu;
    }

    for (const auto& group : pluginhost::groupByMaker (offered))
    {
        juce::PopupMenu submenu;
        for (const auto i : group.entries)
        {
            // group.entries holds indices into offered, not positions within the group, so the id
            // survives the regrouping: index 3 becomes firstPlugin + 3 in whichever submenu it
            // stands.
            const auto& plugin = offered[(size_t) i];
            submenu.addItem (ids::firstPlugin + i, pluginhost::instrumentItemText (plugin), true,
                             hosting && plugin.name == hostedName);
        }

        menu.addSubMenu (group.maker, submenu);
    }

    menu.addSeparator();
    menu.addItem (ids::scan, localise ("Обновить список синтезаторов"));
    return menu;
}

InstrumentMenu::Choice InstrumentMenu::choose (int id) const
{
    namespace ids = pluginhost::instrumentMenuIds;

    if (id == ids::builtIn)
        return { Choice::Kind::builtIn, {} };

    if (id == ids::scan)
        return { Choice::Kind::scan, {} };

    // Reverses the numbering of build(). The bounds check turns an id outside the list into
    // Kind::nothing instead of an access past its end.
    const auto entry = id - ids::firstPlugin;
    if (entry >= 0 && entry < (int) offered.size())
        return { Choice::Kind::plugin, offered[(size_t) entry] };

    return {};
}

juce::String InstrumentMenu::loadingText (const juce::String& pluginName)
{
    return localise ("Загружаю") + " " + pluginName + juce::String::fromUTF8 ("…");
}

juce::String InstrumentMenu::failureText (const juce::String& pluginName, const juce::String& error)
{
    return localise ("Не получилось загрузить") + " " + pluginName + ": " + (error.isEmpty() ? juce::String ("?") : error);
}
