/*
 * Builds a whole instrument from its row: each sample is found by name, decoded, prepared and
 * moved to its layer and note, and one gain is set at the end from the loudest of them.
 */
#include "SampledInstrument.h"

#include "OggDecoding.h"
#include "SamplePreparation.h"

namespace synth
{
    std::unique_ptr<SampledInstrument> loadSampledInstrument (const samples::Index& index,
                                                              const SampledRow& row,
                                                              const std::function<bool()>& shouldStop)
    {
        auto instrument = std::make_unique<SampledInstrument>();
        instrument->lowNote = row.lowNote;
        instrument->noteCount = juce::jlimit (0, SampledInstrument::maxSamples, row.noteCount);
        instrument->layers = juce::jlimit (1, SampledInstrument::maxLayers, row.layers);

        float peak = 0;
        samples::DecodedAudio decoded;

        for (int layer = 0; layer < instrument->layers; ++layer)
        {
            for (int k = 0; k < instrument->noteCount; ++k)
            {
                if (shouldStop && shouldStop())
                    return nullptr;

                // The entry keeps its 0 frames, by which chooseSample() knows to fall back to
                // layer 0.
                if (! samples::decodeOgg (index.find (sampleEntryName (row, layer, k)), decoded))
                    continue;

                // One rate serves all entries, so the samples of a row must share it.
                instrument->sampleRate = decoded.sampleRate;

                auto prepared = prepareSample (decoded.audio, decoded.sampleRate, row.sustain);
                peak = juce::jmax (peak, prepared.peak);
                instrument->entries[layer][k] = std::move (prepared.entry);
                instrument->loopStart[layer][k] = prepared.loopStart;
                instrument->loopEnd[layer][k] = prepared.loopEnd;
            }
        }

        // A common gain preserves the loudness differences between samples: with a peak of 0.5 it
        // is 1.1, bringing the loudest to 0.55.
        instrument->gain = peak > 0 ? 0.55f / peak : 1.0f;
        return instrument;
    }
}
