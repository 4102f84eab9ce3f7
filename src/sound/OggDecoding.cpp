#include "OggDecoding.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace samples
{
    bool decodeOgg (Bytes bytes, DecodedAudio& result)
    {
        result = {};

        if (! bytes)
            return false;

        juce::OggVorbisAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (
            format.createReaderFor (new juce::MemoryInputStream (bytes.data, bytes.size, false), true));

        if (reader == nullptr || reader->numChannels == 0)
            return false;

        // The declared length comes from the stream itself, so a damaged or crafted one could ask for gigabytes:
        // no sound of an instrument or a kit is longer than a minute, and none is played above 192 kHz.
        constexpr double longestSoundSeconds = 60.0;
        constexpr double highestRate = 192000.0;

        const auto length = reader->lengthInSamples;

        if (length <= 0 || ! (reader->sampleRate > 0.0 && reader->sampleRate <= highestRate)
            || (double) length > longestSoundSeconds * reader->sampleRate)
            return false;

        const auto frames = static_cast<int> (length);
        const auto kept = juce::jmin (2, static_cast<int> (reader->numChannels));

        result.audio.setSize (kept, frames);
        result.channels = static_cast<int> (reader->numChannels);
        result.sampleRate = reader->sampleRate;

        if (! reader->read (result.audio.getArrayOfWritePointers(), kept, 0, frames))
        {
            result = {};
            return false;
        }

        return true;
    }
}
