#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace pluginhost
{
    /** The product's folder of the user's application-data folder (~/.config/Quorvelle), shared by the standalone
        program and both plug-ins. */
    juce::File settingsFolder();

    /** "Plugins.xml": the known plug-in types and the blacklist. */
    juce::File knownPluginsFile();

    /** "Plugins scanning.txt": names the plug-in file under scan while one is; left behind by a scan that died. */
    juce::File scanGuardFile();

    /** [message thread] Fills the list from "Plugins.xml"; a missing or malformed file leaves it unchanged. */
    void loadKnownPlugins (juce::KnownPluginList& list);

    /** [message thread] Replaces "Plugins.xml" with the list; false when the file cannot be written. */
    bool saveKnownPlugins (const juce::KnownPluginList& list);

    /** Blacklists every non-empty line of a left-behind guard file and deletes it. */
    void blacklistFromScanGuard (juce::KnownPluginList& list);

    /** The known type a description names: same format, same identity and name, preferring the same module file;
        nothing when the list does not hold it or its module is blacklisted. */
    std::optional<juce::PluginDescription> findKnownPlugin (const juce::KnownPluginList& list,
                                                            const juce::PluginDescription& plugin);

    /** The same, looked up in "Plugins.xml". */
    std::optional<juce::PluginDescription> findKnownPlugin (const juce::PluginDescription& plugin);
}
