#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace synth
{
    /** One built-in instrument: a sampled family with the engine that stands in for it until its samples are
        loaded, or a synthesised sound of one engine alone.
    */
    struct Instrument
    {
        const char* name;   ///< Russian source text, UTF-8; shown through localise
        const char* prefix; ///< first part of the sample names in the samples file; null = synthesised only
        int engine;         ///< synthesis engine 0 … 9; for a sampled row, the stand-in while not loaded
        bool sustain;       ///< held notes: the loader builds a loop into each sample
        float release;      ///< release time of sampled playback, seconds
        int lowNote;        ///< MIDI note of the first sample; sample i sounds lowNote + 3 i
        int noteCount;      ///< samples per velocity layer (at most 32 are used)
        int layers;         ///< velocity layers, 1 … 3
        float gainFactor;   ///< level of sampled playback
        int preset;         ///< preset of engine 8 (0 … 13) or engine 9 (0 … 2); -1 for the other rows

        /** True when the row names samples in the samples file. */
        constexpr bool isSampled() const noexcept { return prefix != nullptr; }
    };

    /** Number of rows of the instrument table. */
    constexpr int instrumentCount = 62;

    /** The instrument table; the row is the value of the sound parameters. Constant. */
    extern const std::array<Instrument, instrumentCount> instruments;

    /** [any thread] The row for a row number, clamped to 0 … instrumentCount − 1. */
    inline const Instrument& instrumentRow (int row) noexcept
    {
        return instruments[(size_t) juce::jlimit (0, instrumentCount - 1, row)];
    }

    /** The Russian source text of a row's name (row clamped), to be passed through localise for display. */
    inline juce::String instrumentName (int row)
    {
        return juce::String::fromUTF8 (instrumentRow (row).name);
    }
}
