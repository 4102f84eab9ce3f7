#include "ChordPlayerProcessor.h"

// Stands in for the drum voices until they exist: drum events start nothing and the drum buffer stays silent,
// so the mix adds nothing after the reverb. Replace this file with the sample-voice pool.

void ChordPlayerProcessor::triggerDrum (const juce::MidiMessage&, int) noexcept {}

void ChordPlayerProcessor::renderDrums (int numSamples) noexcept
{
    if (drumBuffer.getNumChannels() < 2 || drumBuffer.getNumSamples() < numSamples)
        drumBuffer.setSize (2, numSamples, false, false, true);

    if (! drumBuffer.hasBeenCleared())
        drumBuffer.clear();
}
