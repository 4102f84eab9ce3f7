#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Everything the CLAP wrapper asks of the instrument beyond the framework's processor interface.
namespace clapwrapper
{
    /** Creates the instrument as a plug-in of no framework format: the processor then takes its plug-in branch
        (the "Sidechain" input bus, the host owning the devices). [main thread] */
    std::unique_ptr<juce::AudioProcessor> createProcessor();
}
