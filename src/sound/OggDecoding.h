#pragma once

#include "SamplesIndex.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace samples
{
    /** A decoded stream: its first two channels at the stream's own rate. */
    struct DecodedAudio
    {
        juce::AudioBuffer<float> audio;
        int channels = 0; ///< channels in the stream (audio holds at most two)
        double sampleRate = 0;
    };

    /** [loader threads] Decodes one Ogg Vorbis stream in place from the mapped bytes (no copy of the
        compressed data). False when the bytes are missing or do not open as Ogg Vorbis, or hold no frames.
    */
    bool decodeOgg (Bytes bytes, DecodedAudio& result);
}
