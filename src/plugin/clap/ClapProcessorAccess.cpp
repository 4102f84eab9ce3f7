#include "ClapProcessorAccess.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

namespace clapwrapper
{
    std::unique_ptr<juce::AudioProcessor> createProcessor()
    {
        // The framework has no CLAP wrapper type; every type but the standalone one is a plug-in to it.
        return juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_Undefined);
    }
}
