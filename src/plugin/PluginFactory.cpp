#include <engine/engine.h>

// The framework's wrappers (VST3 and the standalone holder) create the processor through this function.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    ChordPlayerProcessor::standaloneProcess =
        juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone;
    return new ChordPlayerProcessor();
}
