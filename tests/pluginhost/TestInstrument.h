/*
 * Gives the slot tests an instrument whose behaviour is set by Options and whose calls can be read
 * back from public fields. The block step logs notes and fills the outputs with levels that differ
 * by channel, so a test can tell which channel went where. Hooks run inside prepareToPlay,
 * getStateInformation and the destructor, which lets a test act at exactly those moments. The free
 * functions make plug-in descriptions and turn the message loop, which must be done on the message
 * thread.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

/** A stand-in for another maker's instrument: chosen outputs and inputs, writes a constant level (or never asks
    to write), records the events it gets in order and tells when it dies. Allocation-free in its block once its
    event log has room. */
namespace testinstrument
{
    struct Event
    {
        /* Counted from the start of the buffer given to processBlock, not from the start of the
           caller's block. */
        int position;
        int channel;
        int note;
        bool on;
    };

    /* Tests fill this by position, as in { 2, 0, 0.5f, false }, so the order of the fields must
       stay. */
    struct Options
    {
        int outputs = 2;
        int inputs = 0;
        float level = 0.5f;
        bool writes = true;
        bool withEditor = false;
    };

    class Instrument final : public juce::AudioPluginInstance
    {
    public:
        /* The buses are built from the parameter, because the base class is constructed before the
           options member. The log gets room for 65536 events here so that the block need not
           allocate. */
        explicit Instrument (Options o = {})
            : juce::AudioPluginInstance (makeBuses (o)), options (o)
        {
            events.reserve (1 << 16);
        }

        ~Instrument() override
        {
            if (onDestroyed != nullptr)
                onDestroyed();
        }

        using juce::AudioPluginInstance::processBlock;

        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
        {
            ++blocks;
            lastChannels = buffer.getNumChannels();
            lastInputSum = 0.0f;
            /* The inputs are measured before the outputs are filled, since JUCE passes both in the
               same channels. */
            for (int c = 0; c < getTotalNumInputChannels(); ++c)
                lastInputSum += buffer.getMagnitude (c, 0, buffer.getNumSamples());

            for (const auto event : midi)
            {
                const auto m = event.getMessage();
                /* A full log drops further notes, because growing it would allocate in the audio
                   step. */
                if ((m.isNoteOn() || m.isNoteOff()) && events.size() < events.capacity())
                    events.push_back ({ event.samplePosition, m.getChannel(), m.getNoteNumber(), m.isNoteOn() });
            }

            /* Channel 0 gets the level itself and channel 1 gets 0.1 more, 0.5 and 0.6 by default.
               With writes off, the buffer goes back as it came. */
            if (options.writes)
                for (int channel = 0; channel < getTotalNumOutputChannels(); ++channel)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), options.level + 0.1f * (float) channel,
                                                       buffer.getNumSamples());
        }

        void fillInPluginDescription (juce::PluginDescription& d) const override { d.name = "Test Synth"; }
        const juce::String getName() const override { return "Test Synth"; }
        void prepareToPlay (double rate, int size) override
        {
            ++prepares;
            preparedRate = rate;
            preparedSize = size;
            /* Runs after the values are stored, so if the hook leads to another prepareToPlay, the
               newer rate and size are the ones that remain. */
            if (onPrepare != nullptr)
                onPrepare();
        }
        void releaseResources() override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return true; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override
        {
            return options.withEditor ? new juce::GenericAudioProcessorEditor (*this) : nullptr;
        }
        bool hasEditor() const override { return options.withEditor; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock& block) override
        {
            /* Runs before the state is copied, so a test can hold the caller here or change the
               state first. */
            if (onGetState != nullptr)
                onGetState();
            block = state;
        }
        void setStateInformation (const void* data, int size) override { state = juce::MemoryBlock (data, (size_t) size); }

        Options options;
        std::vector<Event> events;
        juce::MemoryBlock state;
        std::function<void()> onDestroyed, onPrepare, onGetState;
        /* Atomic because the block may run on another thread than the one that reads the count. */
        std::atomic<int> blocks { 0 };
        int prepares = 0, lastChannels = 0, preparedSize = 0;
        double preparedRate = 0.0;
        /* Negative until the first block: processBlock starts from zero and adds magnitudes, so it
           cannot produce this value. */
        float lastInputSum = -1.0f;

    private:
        static BusesProperties makeBuses (const Options& o)
        {
            auto buses = BusesProperties().withOutput ("Output", juce::AudioChannelSet::canonicalChannelSet (o.outputs), true);
            /* The side-chain bus starts disabled, so its channels count as inputs only once a host
               has enabled it. */
            if (o.inputs > 0)
                buses = buses.withInput ("Sidechain", juce::AudioChannelSet::canonicalChannelSet (o.inputs), false);
            return buses;
        }
    };

    /* With the defaults, two descriptions differ in their names alone and share file and id. Tests
       that look plug-ins up in a list must pass their own. */
    inline juce::PluginDescription describe (const juce::String& name, const juce::String& maker = "Tests",
                                             const juce::String& file = "/nowhere/Test.vst3", int uid = 1234)
    {
        juce::PluginDescription d;
        d.name = name;
        d.descriptiveName = name;
        d.manufacturerName = maker;
        d.pluginFormatName = "VST3";
        d.fileOrIdentifier = file;
        d.uniqueId = uid;
        d.deprecatedUid = uid;
        d.isInstrument = true;
        d.category = "Instrument";
        d.version = "1.0";
        return d;
    }

    /** Pumps the message loop until done() or about two seconds passed. */
    inline bool pumpUntil (const std::function<bool()>& done)
    {
        /* The condition is tested before the first turn, so nothing is pumped if it already holds.
           The limit is 400 turns of 5 ms. */
        for (int i = 0; i < 400 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        /* Asks once more, so a condition met in the last turn still counts; done() must therefore
           bear being called repeatedly. */
        return done();
    }

    /** Lets posted calls run for a while, for the tests that expect nothing to happen. */
    inline void pumpFor (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}
