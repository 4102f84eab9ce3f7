#pragma once

#include <juce_core/juce_core.h>

/** Where user presets live, the one-time carry-over from the older folder, and the preset list. All of it
    runs on the message thread. */
namespace presets
{
    /** The user's preset root / makerFolderName / "Quorvelle": ~/.vst3/presets on Linux, the documents
        folder's "VST3 Presets" elsewhere. Pure path arithmetic; nothing is created. */
    juce::File makerFolder (const juce::String& makerFolderName);

    /** The presets folder shared by the standalone program and the plug-ins. Not created here and free of
        side effects; the preset commands create it before use. */
    juce::File presetsFolder();

    /** The folder of the earlier version whose presets are carried over. */
    juce::File olderPresetsFolder();

    /** Copies every "*.aupreset" and "*.vstpreset" file directly in olderFolder that has no namesake in
        targetFolder into targetFolder (created when needed). Never overwrites and never removes a file;
        failures are ignored. Returns the number of files copied. */
    int carryOverPresets (const juce::File& olderFolder, const juce::File& targetFolder);

    /** Carries the older folder's presets over into the presets folder, the first time it is called in the
        process only (the processor calls it at start-up). Returns true when this call did the carrying
        over. [message thread] */
    bool carryOverOldPresetsOnce();

    /** Natural order of preset names: runs of digits by value, letters without regard to case. */
    bool naturalLess (const juce::String& a, const juce::String& b);

    /** The "*.vstpreset" files directly in the presets folder (no subfolders), in natural order of their
        names. */
    juce::Array<juce::File> presetFiles();

    /** The names of presetFiles(), without the ".vstpreset" extension. */
    juce::StringArray listPresets();
}
