#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace juce
{
    class AudioProcessor;
}

namespace presets
{
    /** The processor's own state operations, the ones the host calls to save and restore a project. The preset
        files and commands reach the processor only through these. */
    struct StateAccess
    {
        /** Replaces the block's content with the whole saved state. */
        std::function<void (juce::MemoryBlock&)> getState;

        /** Restores a saved state block (the processor takes care of the audio thread). */
        std::function<void (const void* data, int sizeInBytes)> setState;
    };

    /** Binds to a processor's getStateInformation and setStateInformation; the processor must outlive the
        result. */
    StateAccess stateAccessOf (juce::AudioProcessor& processor);
}
