#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace drums
{
    constexpr int kitCount = 7;
    constexpr int pieceCount = 17;
    constexpr int layerCount = 3;
    constexpr int roundRobinCount = 2;

    /** One drum kit; the row is the "drumKit" parameter's value. */
    struct Kit
    {
        const char* name;         ///< UTF-8 source text (wrap with juce::String::fromUTF8), shown through localise
        const char* samplePrefix; ///< sample family in the samples file; null for a drum machine
        int machine;              ///< 0 sampled; 808 or 909: synthesised with that recipe family
        float level;              ///< the kit's output gain
        int mode;                 ///< shaping applied after loading, 0-4
    };

    /** One drum piece, the number that grooves and drum events use. */
    struct Piece
    {
        const char* sampleName; ///< null for the clap, which is always synthesised
        float pan;              ///< 0 left to 1 right, for synthesised sounds
        int midiNote;           ///< General MIDI note of the drum output
    };

    extern const Kit kits[kitCount];
    extern const Piece pieces[pieceCount];

    /** One loaded kit: [piece][layer][round robin] stereo sounds at 44,100 Hz, every one non-empty. Immutable
        once published by the drum bank.
    */
    struct KitData
    {
        juce::AudioBuffer<float> sounds[pieceCount][layerCount][roundRobinCount];
    };
}
