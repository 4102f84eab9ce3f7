#pragma once

#include "StateAccess.h"

/** VST3 preset files (".vstpreset"): the published chunk layout holding the processor's state as the "Comp"
    chunk and an empty "Cont" chunk. Message thread. */
namespace presets
{
    /** The 32-character class id of the instrument's VST3 component, upper-case hex:
        "ABCDEF019182FAEB" + the manufacturer code + the plug-in code. */
    juce::String componentClassId();

    /** The state as a preset keeps it: the window's own root attributes and the "VARIANTS" child removed.
        Empty when the state does not decode. */
    juce::MemoryBlock reducedPresetState (const juce::MemoryBlock& state);

    /** A whole preset file around a component state of N bytes: 96 + N bytes. */
    juce::MemoryBlock makeVstPreset (const juce::MemoryBlock& componentState);

    /** The concatenated non-empty "Comp" chunks of a preset file's bytes; empty when the bytes are not a
        preset file or hold no usable "Comp" chunk. Every offset and size is checked against the data. */
    juce::MemoryBlock componentStateOf (const void* data, size_t size);

    /** Writes the processor's reduced state as chosenFile's folder / chosenFile's name without its extension
        + ".vstpreset", creating the folder when needed and replacing an existing file. Returns whether the
        file was written. */
    bool writeVstPreset (const StateAccess& processor, const juce::File& chosenFile);

    /** The file writeVstPreset writes for a chosen file. */
    juce::File vstPresetTarget (const juce::File& chosenFile);

    /** Reads a preset file and, when it holds a state that decodes, restores it into the processor. Refuses
        ".aupreset" files. Returns true only when a state was restored; the processor is untouched otherwise. */
    bool readPreset (const StateAccess& processor, const juce::File& file);
}
