#pragma once

#include <juce_core/juce_core.h>

namespace statefiles
{
    /** Writes the bytes to a temporary file beside the target and renames it over the target, so a failed
        write leaves the old file as it was. Creates the target's folder when it is missing. Returns whether
        the target now holds exactly these bytes. [message thread] */
    bool replaceFileContent (const juce::File& target, const void* data, size_t numBytes);

    /** The same for a whole memory block. */
    bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& data);

    /** Copies the source file to a temporary file beside the target and renames it over the target, so a
        failed copy leaves the old target as it was. Returns whether the target now holds the source's bytes. */
    bool replaceFileWithCopy (const juce::File& target, const juce::File& source);
}
