/*
 * Keeps the plug-in list in an XML file in the settings folder and looks descriptions up in it. A
 * guard file beside it carries the file under scan from one run to the next: what it still names
 * is blacklisted, and lookups pass over blacklisted modules. Loading and blacklisting change only
 * the list in memory; keeping the result takes a call to saveKnownPlugins.
 */
#include "KnownPlugins.h"

#include <theory/theory.h>

namespace pluginhost
{
    juce::File settingsFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Quorvelle");
    }

    juce::File knownPluginsFile()   { return settingsFolder().getChildFile ("Plugins.xml"); }
    juce::File scanGuardFile()      { return settingsFolder().getChildFile ("Plugins scanning.txt"); }

    void loadKnownPlugins (juce::KnownPluginList& list)
    {
        const auto file = knownPluginsFile();
        if (! file.existsAsFile())
            return;

        if (const auto xml = juce::XmlDocument::parse (file))
            list.recreateFromXml (*xml);
    }

    bool saveKnownPlugins (const juce::KnownPluginList& list)
    {
        const auto xml = list.createXml();
        // createDirectory also succeeds when the folder is already there, so only a real failure
        // stops the save.
        if (xml == nullptr || ! settingsFolder().createDirectory())
            return false;

        return xml->writeTo (knownPluginsFile());
    }

    void blacklistFromScanGuard (juce::KnownPluginList& list)
    {
        const auto guard = scanGuardFile();
        if (! guard.existsAsFile())
            return;

        juce::StringArray lines;
        lines.addLines (textbytes::loadFile (guard));

        for (const auto& line : lines)
            if (line.isNotEmpty() && ! list.getBlacklistedFiles().contains (line))
                list.addToBlacklist (line);

        guard.deleteFile();
    }

    std::optional<juce::PluginDescription> findKnownPlugin (const juce::KnownPluginList& list,
                                                            const juce::PluginDescription& plugin)
    {
        std::optional<juce::PluginDescription> found;

        for (const auto& type : list.getTypes())
        {
            // The module's path is not part of the identity, so a description still matches after
            // its plug-in was installed elsewhere.
            const auto sameIdentity = type.pluginFormatName == plugin.pluginFormatName
                                      && type.uniqueId == plugin.uniqueId
                                      && type.name == plugin.name;

            if (! sameIdentity || list.getBlacklistedFiles().contains (type.fileOrIdentifier))
                continue;

            if (type.fileOrIdentifier == plugin.fileOrIdentifier)
                return type;

            // The first match is only a fallback, so the search goes on: with copies at /a and /b,
            // a description naming /b gets /b, and one naming /c gets /a.
            if (! found.has_value())
                found = type;
        }

        return found;
    }

    std::optional<juce::PluginDescription> findKnownPlugin (const juce::PluginDescription& plugin)
    {
        // The file is read afresh on each call, so a scan saved since the last lookup counts.
        juce::KnownPluginList list;
        loadKnownPlugins (list);
        return findKnownPlugin (list, plugin);
    }
}
