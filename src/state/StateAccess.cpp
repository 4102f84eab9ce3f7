/*
 * Wraps a processor's save and restore calls in two callbacks that hold a reference to it and own
 * nothing.
 */
#include "StateAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace presets
{
    StateAccess stateAccessOf (juce::AudioProcessor& processor)
    {
        return { [&processor] (juce::MemoryBlock& destination) { processor.getStateInformation (destination); },
                 [&processor] (const void* data, int size) { processor.setStateInformation (data, size); } };
    }
}
