#include "Slot.h"

namespace pluginhost
{
    Slot::Slot()
    {
        formats.addFormat (new juce::VST3PluginFormat());
    }

    Slot::~Slot()
    {
        const juce::ScopedLock scope (lock);
        instance.reset();
    }

    void Slot::prepare (double newSampleRate, int newBlockSize)
    {
        const juce::ScopedLock scope (lock);
        sampleRate = newSampleRate;
        blockSize = newBlockSize;

        if (instance != nullptr)
        {
            instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
            instance->prepareToPlay (sampleRate, blockSize);
        }
    }
}
