/*
 * Arms the side-chain capture when the first input bus is enabled and has a channel, then hands it
 * each block's input and timing.
 */
#include "ChordPlayerProcessor.h"

bool ChordPlayerProcessor::armSideChainCapture()
{
    const auto* bus = getBus (true, 0);
    if (bus == nullptr || ! bus->isEnabled() || bus->getNumberOfChannels() < 1)
        return false;

    return sideChainCapture.arm (getSampleRate() > 0.0 ? getSampleRate() : sampleRate, getBlockSize());
}

void ChordPlayerProcessor::mixSideChain (const juce::AudioBuffer<float>& buffer) noexcept
{
    sideChainCapture.mixInput (buffer, getTotalNumInputChannels());
}

void ChordPlayerProcessor::updateSideChainCapture() noexcept
{
    const auto& v = blockValues;

    SideChainCapture::BlockTiming timing;
    timing.hostPlays = v.host.getIsPlaying();
    // A host that reports no position or bar start gives 0.0 for it; tempo, meter and block length
    // come from the values already worked out for the block.
    timing.position = v.host.getPpqPosition().orFallback (0.0);
    timing.blockLength = v.blockLength;
    timing.quartersPerSample = v.quartersPerSample;
    timing.barLength = v.meter.barLength;
    timing.barStart = v.host.getPpqPositionOfLastBarStart().orFallback (0.0);
    timing.tempo = v.tempo;

    sideChainCapture.update (timing);
}
