/*
 * Exposes the plug-in to a CLAP host through the exported clap_entry symbol. The host asks the
 * entry for a factory by id, reads the single descriptor at index 0, and has the factory build a
 * ClapPlugin, of which it sees only the C table. Entry, factory and descriptor are constant static
 * data, so pointers to them hold while the module is loaded.
 */
#include "ClapAbi.h"
#include "ClapPlugin.h"

#include <cstring>

namespace
{
    /** Hosts store this id in their projects: it must never change. */
    constexpr const char* pluginId = "com.dovrinkestrane.quorvelle";

    const char* const features[] = { "instrument", "synthesizer", "note-effect", "utility", nullptr };

    const clap::plugin_descriptor descriptor {
        clap::interfaceVersion,
        pluginId,
        JucePlugin_Name,
        JucePlugin_Manufacturer,
        "",
        "",
        "",
        JucePlugin_VersionString,
        "Chord-progression composer and player",
        features,
    };

    const clap::plugin_factory factory {
        [] (const clap::plugin_factory*) -> std::uint32_t { return 1; },
        [] (const clap::plugin_factory*, std::uint32_t index) -> const clap::plugin_descriptor*
        {
            return index == 0 ? &descriptor : nullptr;
        },
        [] (const clap::plugin_factory*, const clap::host* host, const char* id) -> const clap::plugin*
        {
            if (host == nullptr || id == nullptr || std::strcmp (id, pluginId) != 0
                || ! clap::isCompatible (host->clap_version))
                return nullptr;

            // No pointer to the new object is kept here; under CLAP the host ends its life through
            // the table's destroy.
            return (new clapwrapper::ClapPlugin (*host, descriptor))->table();
        },
    };
}

extern "C"
{
    __attribute__ ((visibility ("default"))) extern const clap::plugin_entry clap_entry;

    const clap::plugin_entry clap_entry {
        clap::interfaceVersion,
        [] (const char*) { return true; },
        [] {},
        [] (const char* id) -> const void*
        {
            return id != nullptr && std::strcmp (id, clap::pluginFactoryId) == 0 ? &factory : nullptr;
        },
    };
}
