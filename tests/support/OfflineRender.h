#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace testsupport
{
    /** A host transport for offline renders: the position follows the block index. */
    class FakePlayHead : public juce::AudioPlayHead
    {
    public:
        double bpm = 120.0;
        int numerator = 4;
        int denominator = 4;
        bool isPlaying = true;
        bool reportsTempo = true;
        bool reportsTimeSignature = true;
        double sampleRate = 48000.0;
        juce::int64 samplePosition = 0;

        juce::Optional<PositionInfo> getPosition() const override;
    };

    /** One MIDI event of a render, stamped with its absolute sample position. */
    struct RenderedEvent
    {
        juce::int64 sample = 0;
        juce::MidiMessage message;
    };

    struct RenderSettings
    {
        double sampleRate = 48000.0;
        int blockSize = 512;
        int numBlocks = 16;
        /** When set, block i has blockSizes[i % size] samples (at most blockSize), for odd host sizes. */
        std::vector<int> blockSizes;
        int numChannels = 2;
    };

    struct RenderResult
    {
        juce::AudioBuffer<float> audio;
        std::vector<RenderedEvent> events;
        float peak() const;
        float rms (int startSample, int numSamples) const;
    };

    /** Prepares the processor, then calls processBlock numBlocks times, advancing the play head by each
        block. The input MIDI of a block comes from midiIn (sample positions absolute), the generated MIDI
        is collected. */
    RenderResult render (juce::AudioProcessor& processor,
                         FakePlayHead& playHead,
                         const RenderSettings& settings,
                         const std::vector<RenderedEvent>& midiIn = {});
}
