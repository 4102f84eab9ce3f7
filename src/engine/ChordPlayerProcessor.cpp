#include "ChordPlayerProcessor.h"

ChordPlayerProcessor::BusesProperties ChordPlayerProcessor::makeBusesProperties()
{
    const auto stereo = juce::AudioChannelSet::stereo();

    if (standaloneProcess)
        return BusesProperties().withOutput ("Output", stereo, true);

    return BusesProperties()
        .withOutput ("Output", stereo, true)
        .withInput ("Sidechain", stereo, true);
}

//==============================================================================
ChordPlayerProcessor::ChordPlayerProcessor()
    : juce::AudioProcessor (makeBusesProperties())
{
}

ChordPlayerProcessor::~ChordPlayerProcessor()
{
    stopTimer();
}

//==============================================================================
const juce::String ChordPlayerProcessor::getName() const { return "Quorvelle"; }

void ChordPlayerProcessor::prepareToPlay (double, int) {}

void ChordPlayerProcessor::releaseResources() {}

void ChordPlayerProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
    midi.clear();
}

double ChordPlayerProcessor::getTailLengthSeconds() const { return 2.0; }
bool ChordPlayerProcessor::acceptsMidi() const { return true; }
bool ChordPlayerProcessor::producesMidi() const { return true; }

juce::AudioProcessorEditor* ChordPlayerProcessor::createEditor() { return nullptr; }
bool ChordPlayerProcessor::hasEditor() const { return false; }

int ChordPlayerProcessor::getNumPrograms() { return 1; }
int ChordPlayerProcessor::getCurrentProgram() { return 0; }
void ChordPlayerProcessor::setCurrentProgram (int) {}
const juce::String ChordPlayerProcessor::getProgramName (int) { return {}; }
void ChordPlayerProcessor::changeProgramName (int, const juce::String&) {}

void ChordPlayerProcessor::getStateInformation (juce::MemoryBlock&) {}
void ChordPlayerProcessor::setStateInformation (const void*, int) {}

bool ChordPlayerProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    for (const auto& input : layouts.inputBuses)
        if (! input.isDisabled() && input != juce::AudioChannelSet::stereo())
            return false;

    return true;
}

bool ChordPlayerProcessor::getPluginHasMainInput() const { return false; }

void ChordPlayerProcessor::timerCallback() {}
