#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The instrument's root object: one per plug-in instance or standalone program. */
class ChordPlayerProcessor : public juce::AudioProcessor,
                             private juce::Timer,
                             public juce::VST3ClientExtensions
{
public:
    /** True when the standalone program creates the processor; set by the plug-in factory before construction. */
    static inline bool standaloneProcess = false;

    ChordPlayerProcessor();
    ~ChordPlayerProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** VST3 hosts see the "Sidechain" input as an auxiliary bus, not as a main input. */
    bool getPluginHasMainInput() const override;

private:
    /** Standalone: one stereo output. Plug-ins: stereo "Output" and stereo "Sidechain" input. */
    static BusesProperties makeBusesProperties();

    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordPlayerProcessor)
};
