#pragma once

#include <sound/sound.h>
#include <theory/theory.h>

#include <array>

/** One sounding drum sample of the voice pool. */
struct DrumVoice
{
    /** The kit's stereo sound at 44.1 kHz; null while the voice is free. */
    const juce::AudioBuffer<float>* sample = nullptr;
    int piece = 0;              // drum piece 0..16
    double position = 0.0;      // read position in frames; negative: samples still to wait
    float gain = 1.0f;          // velocity gain within the layer, 0.8..1.0
    float level = 1.0f;         // fade level
    bool releasing = false;     // choked: fades out
};

/** The drums' fixed pool of sample voices: drum note-ons start kit sounds, the pool renders them into a stereo
    buffer. [audio thread] Nothing here allocates. */
namespace drums
{
    constexpr int voiceCount = 48;

    using DrumVoices = std::array<DrumVoice, voiceCount>;
    using RoundRobins = std::array<int, pieceCount>;

    /** The drum piece a General MIDI note plays (notes 35..82), -1 for none. */
    int pieceForNote (int note) noexcept;

    /** The velocity layer of a velocity v in 0..1: 0 below 0.45, 1 below 0.8, else 2. */
    int layerFor (float v) noexcept;

    /** The gain of a velocity v within its layer: 0.8 at the layer's floor rising to 1.0 at its top. */
    float gainInLayer (float v, int layer) noexcept;

    /** Starts the kit's sound for a note-on at a sample position of the block: next round robin of the piece,
        the velocity's layer, a closed or pedal hi-hat chokes every open hi-hat. A free voice is taken first,
        else the one furthest into its sound. False when the note plays nothing or the kit lacks the sound. */
    bool startDrumVoice (DrumVoices&, RoundRobins&, const KitData&, int note, int velocity, int samplePosition) noexcept;

    /** Adds numSamples of every voice in use into channels 0 and 1 of the buffer at gain, reading each sound at
        step frames per output sample (44,100 / output rate); voices that end or fade out become free. The buffer
        needs two channels of numSamples. */
    void renderDrumVoices (DrumVoices&, juce::AudioBuffer<float>&, int numSamples, float gain, double step) noexcept;

    /** Frees every voice. */
    void freeDrumVoices (DrumVoices&) noexcept;
}
