#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A host transport at 120 bpm, 4/4 and 48 kHz that plays on, block after block. */
struct RunningPlayHead : public juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (samplePosition);
        info.setPpqPosition ((double) samplePosition / 48000.0 * 2.0);
        return info;
    }

    juce::int64 samplePosition = 0;
};

/** Attaches the play head and prepares the processor for blocks of blockSize samples at 48 kHz. */
inline void prepareAt48k (juce::AudioProcessor& processor, RunningPlayHead& host, int blockSize)
{
    processor.setPlayHead (&host);
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);
}
