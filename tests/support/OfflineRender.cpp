/*
 * Runs an audio processor offline, block by block, and gathers its audio and MIDI on one absolute
 * sample timeline. Before each block the render loop stamps the play head with the block's start,
 * so a processor asking for the position gets time and beats derived from that one counter. Input
 * events are shifted to block offsets on the way in, and what remains in the MIDI buffer is
 * shifted back on the way out. The peak and RMS readings then work on the joined audio.
 */
#include "OfflineRender.h"

namespace testsupport
{
    juce::Optional<juce::AudioPlayHead::PositionInfo> FakePlayHead::getPosition() const
    {
        PositionInfo info;
        info.setIsPlaying (isPlaying);
        info.setTimeInSamples (samplePosition);
        info.setTimeInSeconds ((double) samplePosition / sampleRate);

        if (reportsTempo)
        {
            info.setBpm (bpm);
            // Quarter notes at a constant tempo: sample 24000 at 48000 Hz and 120 bpm is 0.5 s, so
            // position 1.0.
            info.setPpqPosition ((double) samplePosition / sampleRate * bpm / 60.0);
        }

        if (reportsTimeSignature)
            info.setTimeSignature (TimeSignature { numerator, denominator });

        return info;
    }

    float RenderResult::peak() const
    {
        float result = 0.0f;
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            result = juce::jmax (result, audio.getMagnitude (channel, 0, audio.getNumSamples()));
        return result;
    }

    float RenderResult::rms (int startSample, int numSamples) const
    {
        double sum = 0.0;
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        {
            const auto level = audio.getRMSLevel (channel, startSample, numSamples);
            sum += (double) level * level;
        }
        // Averages power, not level, over the channels; the divisor of at least 1 makes a result
        // without channels read 0.
        return (float) std::sqrt (sum / juce::jmax (1, audio.getNumChannels()));
    }

    RenderResult render (juce::AudioProcessor& processor,
                         FakePlayHead& playHead,
                         const RenderSettings& settings,
                         const std::vector<RenderedEvent>& midiIn)
    {
        RenderResult result;
        auto sizeOf = [&settings] (int index)
        {
            if (settings.blockSizes.empty())
                return settings.blockSize;
            // With blockSize 512, sizes { 64, 1000, 0 } give blocks of 64, 512, 1, then 64 again.
            return juce::jlimit (1, settings.blockSize, settings.blockSizes[(size_t) index % settings.blockSizes.size()]);
        };

        int totalSamples = 0;
        for (int index = 0; index < settings.numBlocks; ++index)
            totalSamples += sizeOf (index);

        result.audio.setSize (settings.numChannels, totalSamples);
        result.audio.clear();

        playHead.sampleRate = settings.sampleRate;
        processor.setPlayHead (&playHead);
        processor.setRateAndBufferSizeDetails (settings.sampleRate, settings.blockSize);
        processor.prepareToPlay (settings.sampleRate, settings.blockSize);

        // The block must hold the processor's inputs and outputs even when the caller keeps fewer
        // channels.
        const auto channels = juce::jmax (settings.numChannels,
                                          juce::jmax (processor.getTotalNumInputChannels(),
                                                      processor.getTotalNumOutputChannels()));
        juce::AudioBuffer<float> block (channels, settings.blockSize);
        juce::MidiBuffer midi;

        juce::int64 start = 0;
        for (int index = 0; index < settings.numBlocks; ++index)
        {
            const auto size = sizeOf (index);
            playHead.samplePosition = start;
            block.setSize (channels, size, false, false, true);
            block.clear();
            midi.clear();

            // The range is half open: with 512-sample blocks an event at 512 goes to the second
            // block at offset 0, not to both.
            for (const auto& event : midiIn)
                if (event.sample >= start && event.sample < start + size)
                    midi.addEvent (event.message, (int) (event.sample - start));

            processor.processBlock (block, midi);

            for (const auto metadata : midi)
                result.events.push_back ({ start + metadata.samplePosition, metadata.getMessage() });

            for (int channel = 0; channel < settings.numChannels; ++channel)
                result.audio.copyFrom (channel, (int) start, block, channel, 0, size);

            start += size;
        }

        processor.releaseResources();
        // The play head belongs to the caller, so the processor must not keep a pointer to it.
        processor.setPlayHead (nullptr);
        return result;
    }
}
