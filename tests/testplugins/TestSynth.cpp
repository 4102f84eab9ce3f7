// The hosting tests' instrument: a sine per held note, its layout chosen by the name of its module file, so that
// one build serves as several plug-ins: "...Mono" has one output, "...NoEditor" no window, "...Sidechain" a stereo
// side-chain input; any other name is a stereo instrument with a window. Its state is one number, "patch".

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cmath>

namespace
{
    // For a plug-in, JUCE's currentExecutableFile is the loaded module and not the host program,
    // so copying the build to a file named "FooMono" is enough to get the mono layout.
    juce::String moduleName()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileNameWithoutExtension();
    }
}

// Notes live in a table of held flags. The audio callback updates the table at each event and
// renders the stretches between events from it, so notes start and stop at the exact sample.
class TestSynth final : public juce::AudioProcessor
{
public:
    TestSynth() : TestSynth (moduleName()) {}

    // The base class is built from the name before this class's members exist, which is why
    // busesFor is static.
    explicit TestSynth (const juce::String& name)
        : juce::AudioProcessor (busesFor (name)), withEditor (! name.endsWith ("NoEditor"))
    {
    }

    void prepareToPlay (double rate, int) override { sampleRate = rate; }
    void releaseResources() override {}

    // Looks at the main output alone, so a side-chain input of whatever width passes.
    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        const auto out = layout.getMainOutputChannelSet();
        return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        const auto outputs = getTotalNumOutputChannels();
        // Also wipes incoming side-chain audio, which therefore does not reach the output.
        buffer.clear();

        // The first sample not yet rendered. Events at 100 and 300 in a block of 512 give the
        // stretches 0-100, 100-300 and 300-512.
        int position = 0;
        for (const auto event : midi)
        {
            render (buffer, outputs, position, event.samplePosition);
            position = juce::jmax (position, event.samplePosition);

            const auto m = event.getMessage();
            // JUCE reports a note-on of velocity 0 as a note-off, so it lands in the next branch.
            if (m.isNoteOn())
                held[(size_t) m.getNoteNumber()] = true;
            else if (m.isNoteOff())
                held[(size_t) m.getNoteNumber()] = false;
            else if (m.isAllNotesOff())
                held.fill (false);
        }

        render (buffer, outputs, position, buffer.getNumSamples());
    }

    juce::AudioProcessorEditor* createEditor() override { return new juce::GenericAudioProcessorEditor (*this); }
    bool hasEditor() const override { return withEditor; }

    const juce::String getName() const override { return "QvTestSynth"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& block) override
    {
        juce::XmlElement xml ("TESTSYNTH");
        xml.setAttribute ("patch", patch);
        copyXmlToBinary (xml, block);
    }

    void setStateInformation (const void* data, int size) override
    {
        // Data that is not JUCE's binary XML yields null, and a missing attribute falls back to
        // the present value; both leave the patch unchanged.
        if (const auto xml = getXmlFromBinary (data, size))
            patch = xml->getIntAttribute ("patch", patch);
    }

private:
    static BusesProperties busesFor (const juce::String& name)
    {
        auto buses = BusesProperties().withOutput (
            "Output", name.endsWith ("Mono") ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(), true);

        if (name.endsWith ("Sidechain"))
            buses = buses.withInput ("Sidechain", juce::AudioChannelSet::stereo(), true);

        return buses;
    }

    void render (juce::AudioBuffer<float>& buffer, int outputs, int from, int to)
    {
        // The upper limit guards against an event stamped past the block. Two events on one sample
        // give an empty stretch.
        for (int i = from; i < juce::jmin (to, buffer.getNumSamples()); ++i)
        {
            float sample = 0.0f;
            for (int note = 0; note < 128; ++note)
                if (held[(size_t) note])
                    sample += 0.1f * (float) std::sin (phase * juce::MidiMessage::getMidiNoteInHertz (note));

            // The phase is 2 pi times the elapsed seconds, shared by all notes and multiplied by
            // each frequency. Wrapping it at 2 pi would make notes with fractional frequencies
            // jump.
            phase += juce::MathConstants<double>::twoPi / sampleRate;
            for (int c = 0; c < outputs; ++c)
                buffer.setSample (c, i, sample);
        }
    }

    const bool withEditor;
    std::array<bool, 128> held {};
    double sampleRate = 44100.0, phase = 0.0;
    int patch = 0;
};

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestSynth();
}
