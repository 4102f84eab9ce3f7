/*
 * Supplies the fixtures for driving a processor without an audio device. Rig owns the processor,
 * its play head and the buffers, and each call of block() moves the transport on by one block.
 * FakeInstrument can be installed in the processor to give a known constant signal and to count
 * what reaches it, and LockHolder keeps a lock busy from a second thread. The instrument belongs
 * to the processor once installed, so tests keep only a reference to it.
 */
#pragma once

#include "GenerationRig.h"

#include <array>
#include <atomic>
#include <thread>

/** A processor driven block by block for the mix tests, and a stand-in for a hosted instrument plug-in. */
namespace mixrig
{
    using generationrig::setParameter;

    /** A hosted instrument that writes a constant level into each of its outputs and counts the notes it gets.
        Allocation-free in its block. */
    class FakeInstrument final : public juce::AudioPluginInstance
    {
    public:
        // One output bus carries all channels and there is no input bus. The layout depends on the
        // count: 1 gives mono, 2 stereo and 6 a surround set.
        explicit FakeInstrument (int numOutputs = 2, float outputLevel = 1.0f)
            : juce::AudioPluginInstance (BusesProperties().withOutput ("Output", juce::AudioChannelSet::canonicalChannelSet (numOutputs), true)),
              level (outputLevel)
        {
        }

        using juce::AudioPluginInstance::processBlock;

        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
        {
            ++blocks;
            for (const auto event : midi)
                if (event.numBytes == 3 && (event.data[0] & 0xf0) == 0x90 && event.data[2] > 0)
                    ++noteOns[(size_t) (event.data[0] & 0x0f) + 1];

            // Overwrites what the buffer held. The caller has to pass at least as many channels as
            // there are outputs.
            for (int channel = 0; channel < getTotalNumOutputChannels(); ++channel)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), level, buffer.getNumSamples());
        }

        void fillInPluginDescription (juce::PluginDescription& description) const override { description.name = "Fake"; }
        const juce::String getName() const override { return "Fake"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return true; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}

        float level;
        // Atomic, like the note counters, so a test may read them whichever thread runs the
        // blocks.
        std::atomic<int> blocks { 0 };
        // The channel number is the index itself, which leaves element 0 unused.
        std::array<std::atomic<int>, 17> noteOns {}; // per MIDI channel 1..16
    };

    /** Holds a lock on another thread for its lifetime, as the message thread does while it swaps a plug-in. */
    class LockHolder
    {
    public:
        explicit LockHolder (juce::CriticalSection& lockToHold)
            : thread ([this, &lockToHold]
                      {
                          const juce::ScopedLock scope (lockToHold);
                          held.signal();
                          release.wait();
                      })
        {
            // Returns only once the other thread owns the lock, so the code after the constructor
            // is sure to find it taken.
            held.wait();
        }

        // Joining makes sure the lock is free again when the destructor returns. A signal sent
        // before the thread waits is not lost, because the event stays set until a wait consumes
        // it.
        ~LockHolder()
        {
            release.signal();
            thread.join();
        }

    private:
        // Declared before the thread, which uses both events as soon as it starts.
        juce::WaitableEvent held, release;
        std::thread thread;
    };

    /** A processor at 48 kHz and 120 bpm in 4/4; the host plays when told to. */
    struct Rig
    {
        explicit Rig (int size = 512, bool hostPlays = false) : blockSize (size)
        {
            host.sampleRate = 48000.0;
            host.isPlaying = hostPlays;
            // The play head, sample rate and block size are in place before prepareToPlay, so the
            // processor can rely on them there.
            processor.setPlayHead (&host);
            processor.setRateAndBufferSizeDetails (48000.0, blockSize);
            processor.prepareToPlay (48000.0, blockSize);
            buffer.setSize (2, blockSize);
            // Reserves storage up front. clear() keeps it, so events written during a block need
            // no allocation until they outgrow it.
            midi.ensureSize (8192);
        }

        ~Rig()
        {
            removeInstrument();
            // `host` is declared after `processor` and is destroyed first, so the processor must
            // not keep a pointer to it.
            processor.setPlayHead (nullptr);
        }

        /** One block; the output stays in buffer. */
        void block()
        {
            host.samplePosition = position;
            buffer.clear();
            midi.clear();
            processor.processBlock (buffer, midi);
            // The position advances even while the host is stopped: with 512 samples the blocks
            // start at 0, 512, 1,024 and so on.
            position += blockSize;
        }

        void blocks (int count)
        {
            for (int i = 0; i < count; ++i)
                block();
        }

        FakeInstrument& hostInstrument (int numOutputs = 2, float level = 1.0f)
        {
            auto instrument = std::make_unique<FakeInstrument> (numOutputs, level);
            // Taken before the move. Handing over the unique_ptr does not move the object itself,
            // so the reference holds until the instrument is removed or replaced.
            auto& result = *instrument;
            juce::PluginDescription description;
            description.name = "Fake";
            processor.hostedPlugin.install (std::move (instrument), description, {});
            return result;
        }

        void removeInstrument()
        {
            processor.hostedPlugin.clear();
        }

        // Counts voices in their release as well, so a note that has ended still shows up while
        // its tail sounds.
        int activeVoices (synth::Synthesiser& synthesiser) const
        {
            int active = 0;
            for (int i = 0; i < synthesiser.getNumVoices(); ++i)
                active += synthesiser.getVoice (i)->isVoiceActive() ? 1 : 0;
            return active;
        }

        ChordPlayerProcessor processor;
        testsupport::FakePlayHead host;
        int blockSize;
        juce::int64 position = 0;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };
}
