#pragma once

#include "SoundingNotes.h"

#include <sound/sound.h>
#include <theory/theory.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <initializer_list>

/** The building blocks of the block's mix: part levels, step-volume envelopes, the reverb settings, the soft clip,
    the output meter and the masks of sounding notes. [audio thread] None of them allocates. */
namespace mix
{
    /** Samples per chunk of a step-volume envelope. */
    constexpr int envelopeChunk = 32;

    /** Level of the chord and bass parts after their envelope. */
    constexpr float partMixLevel = 0.3f;

    /** Level of the melody part before "melodyVolume". */
    constexpr float melodyMixLevel = 0.55f;

    /** Length of an audition note, seconds. */
    constexpr double auditionSeconds = 0.35;

    /** MIDI channel of the audition note. */
    constexpr int auditionChannel = 16;

    /** Gain of a part from its velocity parameter: min (1, v / 90), never below 0. */
    float partLevel (int velocity) noexcept;

    /** The reverb's settings for the "reverb" amount r (0..1): wet 0.55 r, dry 1 - 0.35 r. */
    synth::RoomReverb::Parameters reverbParameters (float amount) noexcept;

    /** Where a block sits on the bar grid, for reading a layer's step volumes. */
    struct StepClock
    {
        double blockStart = 0.0;        // quarter notes
        double quartersPerSample = 0.0;
        double barLength = 4.0;
        double barOriginPpq = 0.0;
        double barOriginIndex = 0.0;
    };

    /** The layer's step index at a sample offset of the block. A pattern that spans whole bars stays aligned with
        the bar grid; one that does not repeats by steps. 0 for a layer without steps. */
    int stepIndexAt (const styles::Layer&, const StepClock&, int sampleOffset) noexcept;

    /** The layer's step volume at a sample offset; 1 when the layer has no step volumes. */
    float stepVolumeAt (const styles::Layer&, const StepClock&, int sampleOffset) noexcept;

    /** Runs a smoothed step-volume envelope over numSamples in chunks of 32. Per chunk the level moves half-way
        to its target (the layer's step volume, or 1 when layer is null) and channels 0 and 1 of every buffer not
        marked clear are multiplied by a linear ramp from scale × old level to scale × new level. */
    void applyStepEnvelope (float& level, const styles::Layer* layer, const StepClock&, int numSamples, float scale,
                            std::initializer_list<juce::AudioBuffer<float>*> buffers) noexcept;

    /** Adds source channel 0 into output channel 0 and source channel 1 into every further output channel.
        Adding into a buffer marked clear copies; a source marked clear adds nothing. */
    void addStereoPart (juce::AudioBuffer<float>& output, int numChannels, const juce::AudioBuffer<float>& source,
                        int numSamples) noexcept;

    /** tanh of every sample of the first numChannels channels; returns the largest absolute sample after it. */
    float softClip (juce::AudioBuffer<float>&, int numChannels, int numSamples) noexcept;

    /** The largest absolute sample over the first numChannels channels; 0 for a buffer marked clear. */
    float peakOf (const juce::AudioBuffer<float>&, int numChannels, int numSamples) noexcept;

    /** The meter after a block with the given peak: it follows a rise at once and falls by 0.9 per block. */
    float nextMeterLevel (float previous, float peak) noexcept;

    /** MIDI channel 1..16 of a message's bytes; 0 for a system message or no bytes. */
    int channelOf (const juce::uint8* data, int numBytes) noexcept;

    /** 128-bit masks of the notes that sound in the chord, bass and melody parts, two words each (low word: notes
        0..63), in the order chord low, chord high, bass low, bass high, melody low, melody high. */
    using NoteMasks = std::array<juce::uint64, 6>;

    /** The masks of the generated notes (channel 2 bass, 3 melody, 10 none, any other chords) and of the pitches
        that held live-input keys sound (melody), from the hold counts per channel and pitch. */
    NoteMasks soundingMasks (const SoundingNotes& generated,
                             const std::array<std::array<int, 128>, 16>& correctedPitchHolds) noexcept;
}
