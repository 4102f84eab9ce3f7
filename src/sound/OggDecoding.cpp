#include "OggDecoding.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <limits>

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

        const auto length = reader->lengthInSamples;

        if (length <= 0 || length > std::numeric_limits<int>::max())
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
