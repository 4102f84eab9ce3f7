/*
 * Gives the loader its view of the instrument table: which rows have samples, how they are laid
 * out and what each is called in the samples file.
 */
#include "SampledRows.h"

#include <array>

namespace synth
{
    namespace
    {
        std::array<SampledRow, instrumentRowCount> sampleColumns() noexcept
        {
            std::array<SampledRow, instrumentRowCount> rows {};

            for (size_t i = 0; i < rows.size(); ++i)
            {
                const auto& instrument = instruments[i];
                rows[i] = { instrument.prefix, instrument.sustain, instrument.lowNote, instrument.noteCount, instrument.layers };
            }

            return rows;
        }
    }

    const SampledRow* sampledRow (int row) noexcept
    {
        // Built once on the first call, even with several threads, and never changed, so returned
        // pointers stay valid.
        static const auto rows = sampleColumns();

        if (row < 0 || row >= instrumentRowCount || rows[(size_t) row].prefix == nullptr)
            return nullptr;

        return &rows[(size_t) row];
    }

    std::string sampleEntryName (const SampledRow& row, int layer, int sampleIndex)
    {
        // The prefix must not be null, which rows from sampledRow() guarantee. With lowNote 24,
        // index 2 names note 30.
        auto name = std::string (row.prefix) + "_" + std::to_string (row.lowNote + 3 * sampleIndex);

        if (row.layers > 1)
            name += "_v" + std::to_string (layer);

        return name + "_ogg";
    }
}
