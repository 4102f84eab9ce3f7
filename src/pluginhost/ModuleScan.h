#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace pluginhost
{
    /** What scanning one plug-in file gave. */
    enum class ModuleScanResult
    {
        scanned,    // the types (maybe none) are in the array
        crashed     // the scan died, hung or could not run: the file belongs on the blacklist
    };

    /** Scans one plug-in file of a format and lists its types; the module's code runs wherever this runs. */
    using ModuleScanner = std::function<ModuleScanResult (juce::AudioPluginFormat&, const juce::String& identifier,
                                                          juce::OwnedArray<juce::PluginDescription>& found)>;

    /** Loads the module into this process: a crash in it takes the process down. */
    ModuleScanResult scanInThisProcess (juce::AudioPluginFormat& format, const juce::String& identifier,
                                        juce::OwnedArray<juce::PluginDescription>& found);

    /** Runs the scanner program on one file and reads the types it prints; a scanner that crashes, hangs past the
        timeout or prints no list counts as crashed. The identifier is one argument, never a shell text. */
    ModuleScanResult scanInChildProcess (const juce::File& scanner, int timeoutMs, const juce::String& identifier,
                                         juce::OwnedArray<juce::PluginDescription>& found);

    /** The scanner program shipped beside this module or program ("quorvelle-scan"); a missing file when absent. */
    juce::File scannerProgram();

    /** The scanner a module or program uses: the one beside it, else the one inside the product's VST3 bundle
        beside it or in ~/.vst3; the missing file beside it when there is none. */
    juce::File scannerProgramFor (const juce::File& module);

    /** The scanner program when it exists, else scanning in this process. */
    ModuleScanner defaultModuleScanner();

    /** The scanner program's own work: the types of one file of the VST3 format as the text it prints. */
    juce::String describeModuleTypes (const juce::String& identifier);

    /** Reads the text describeModuleTypes makes; false when it is not such a list. */
    bool readModuleTypes (const juce::String& text, juce::OwnedArray<juce::PluginDescription>& found);
}
