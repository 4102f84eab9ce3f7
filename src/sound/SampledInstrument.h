#pragma once

#include "SampledRows.h"
#include "SamplesIndex.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace synth
{
    /** One sample of an instrument, stored as 16-bit integers with one level factor. */
    struct SampleEntry
    {
        std::vector<std::int16_t> left;
        std::vector<std::int16_t> right; ///< empty for a one-channel sample
        int channels = 0;                ///< 1 or 2; 0 for an empty entry
        int frames = 0;                  ///< 0 for an empty entry
        float scale = 0;                 ///< stored integer to level: peak / 32767 (0 for a silent sample)
    };

    /** One loaded instrument row: up to 3 velocity layers of up to 32 samples with loop points. Immutable once
        published by the sample bank; the audio thread reads it without locks.
    */
    struct SampledInstrument
    {
        static constexpr int maxLayers = 3;
        static constexpr int maxSamples = 32;

        int lowNote = 24;
        int noteCount = 0;
        int layers = 1;
        SampleEntry entries[maxLayers][maxSamples];
        int loopStart[maxLayers][maxSamples] {};
        int loopEnd[maxLayers][maxSamples] {}; ///< loopStart == loopEnd == 0: no loop
        double sampleRate = 44100;
        float gain = 1; ///< 0.55 over the loudest trimmed sample of the instrument
    };

    /** [loader thread] Decodes and prepares every sample of a row from the index. Missing or undecodable
        samples stay empty. shouldStop is asked before each sample; when it says yes the half-loaded instrument
        is dropped and null is returned.
    */
    std::unique_ptr<SampledInstrument> loadSampledInstrument (const samples::Index& index,
                                                              const SampledRow& row,
                                                              const std::function<bool()>& shouldStop);
}
