#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace synth
{
    /** What a synthesis engine needs to know about the note it starts. */
    struct EngineNote
    {
        int note = 60;              /**< MIDI note number. */
        float velocity = 1.0f;      /**< Note-on velocity, 0 … 1. */
        float frequency = 261.63f;  /**< Hz, 440 · 2^((note − 69) / 12). */
        double sampleRate = 44100.0; /**< The output sample rate at note start. */
        int preset = -1;            /**< Preset row of the analog (8) and FM (9) engines; ignored by the others. */
    };

    /** What an engine's note start hands back to the voice: the note's level factor and its amplitude envelope. */
    struct EngineStart
    {
        float level = 0.0f;
        juce::ADSR::Parameters envelope;
    };

    /** One raw stereo sample of an engine; mono engines give left == right. */
    struct StereoSample
    {
        float left = 0.0f;
        float right = 0.0f;
    };
}
