#pragma once

#include "InstrumentTable.h"

#include <string>

namespace synth
{
    /** What the sample loader needs of an instrument row (taken from synth::instruments): the sample family and
        its layout.
    */
    struct SampledRow
    {
        const char* prefix = nullptr; ///< first part of the sample names; null for a synthesised row
        bool sustain = false;         ///< held notes: each sample gets a loop
        int lowNote = 24;             ///< note of the first sample; sample i sounds lowNote + 3 i
        int noteCount = 25;           ///< samples per velocity layer
        int layers = 1;               ///< velocity layers
    };

    /** Number of rows in the instrument table. */
    constexpr int instrumentRowCount = instrumentCount;

    /** The sample layout of an instrument row, or null when the row is out of range or synthesised only. */
    const SampledRow* sampledRow (int row) noexcept;

    /** The samples-file name of one sample: prefix, "_", note, "_v" and the layer when there are several
        layers, "_ogg" (e.g. "salamander_21_v0_ogg", "flute_24_ogg").
    */
    std::string sampleEntryName (const SampledRow& row, int layer, int sampleIndex);
}
