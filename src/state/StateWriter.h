#pragma once

#include "StateContents.h"

#include <memory>

/** The saved state's writer and its reduced forms. */
namespace savedstate
{
    /** The saved state block: the parameter tree (tag "PARAMS", its "PARAM" children) with the interface
        settings as root attributes and the children "HOSTED", "VARIANTS", "MELODYKEEP" and "PROGRESSION"
        added, in that order and under their conditions. */
    juce::MemoryBlock writeState (std::unique_ptr<juce::XmlElement> parameterTree, const StateContents& contents);

    /** Which reduced form a state is cut down to. */
    enum class Reduction
    {
        preset,     // the window's own attributes and the sections go; "explore" stays
        section     // also "explore" and any hosted plug-in: the stored form of a section or an undo step
    };

    /** The state with the attributes of the reduction and every "VARIANTS" child removed, written again in the
        same form. Empty when the block does not decode. */
    juce::MemoryBlock reducedState (const void* data, size_t size, Reduction reduction);

    inline juce::MemoryBlock reducedState (const juce::MemoryBlock& block, Reduction reduction)
    {
        return reducedState (block.getData(), block.getSize(), reduction);
    }
}
