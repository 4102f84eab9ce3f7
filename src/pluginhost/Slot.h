#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace pluginhost
{
    /** The hosted instrument plug-in: the instance (none until one is loaded), its description, the buffers it
        renders with and the rate and block size the engine was last prepared with. */
    struct Slot
    {
        Slot();
        ~Slot();

        /** [any thread] Guards the instance, the description, the rate and the block size. The message thread
            enters it to swap or clear; the audio thread only tries it. */
        juce::CriticalSection lock;

        /** Null when no plug-in is loaded; published only once prepared at sampleRate and blockSize. */
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::PluginDescription description;

        juce::AudioBuffer<float> scratchAudio;
        juce::MidiBuffer scratchMidi;

        double sampleRate = 44100.0;
        int blockSize = 512;

        juce::AudioPluginFormatManager formats;

        /** Takes the engine's rate and block size under lock and prepares a loaded instance with them. */
        void prepare (double newSampleRate, int newBlockSize);

        JUCE_DECLARE_NON_COPYABLE (Slot)
    };
}
