#include "SampledRows.h"

namespace synth
{
    namespace
    {
        // Row by row, the instrument table's sample columns; synthesised rows have no prefix.
        constexpr SampledRow rows[instrumentRowCount] = {
            { "salamander", false, 21, 30, 3 },            //  0 grand piano
            { "bright_acoustic_piano", false, 24, 25, 1 }, //  1
            { "electric_piano_1", false, 24, 25, 1 },      //  2
            { "rhodes2", false, 24, 25, 3 },               //  3
            {},                                            //  4 Wurlitzer
            { "guitar_nylon", false, 24, 25, 1 },          //  5
            { "guitar_archtop", false, 24, 25, 3 },        //  6
            { "strings_leg", true, 24, 25, 2 },            //  7
            { "drawbar_organ", true, 24, 25, 1 },          //  8
            { "accordion_hn", true, 24, 25, 1 },           //  9
            { "flute", true, 24, 25, 1 },                  // 10
            { "vibraphone", false, 24, 25, 1 },            // 11
            { "marimba", false, 24, 25, 1 },               // 12
            { "orchestral_harp", false, 24, 25, 1 },       // 13
            { "choir_aahs", true, 24, 25, 1 },             // 14
            { "pad_2_warm", true, 24, 25, 1 },             // 15
            { "dbass_pizz", false, 24, 19, 3 },            // 16
            {}, {}, {}, {}, {}, {}, {},                    // 17 - 23 synths
            {}, {}, {}, {}, {}, {}, {}, {},                // 24 - 31 vintage
            {}, {}, {}, {}, {}, {}, {}, {}, {},            // 32 - 40 vintage
            { "strings_pizz", false, 24, 25, 2 },          // 41
            { "strings_spic", false, 24, 25, 2 },          // 42
            { "strings_trem", true, 24, 25, 2 },           // 43
            { "violin_solo", true, 54, 15, 2 },            // 44
            { "cello_leg", true, 30, 19, 2 },              // 45
            { "dbass_arco", true, 24, 19, 3 },             // 46
            { "eguitar_clean", false, 24, 25, 1 },         // 47
            { "eguitar_jazz", false, 24, 25, 1 },          // 48
            { "eguitar_drive", false, 24, 25, 2 },         // 49
            { "accordion", true, 24, 25, 1 },              // 50
            { "celesta", false, 24, 25, 2 },               // 51
            { "gusli", false, 24, 25, 2 },                 // 52
            { "balalaika", false, 24, 25, 2 },             // 53
            { "balalaika_trem", true, 24, 25, 2 },         // 54
            { "organbass", true, 24, 25, 1 },              // 55
            { "brass_trumpet", true, 52, 12, 2 },          // 56
            { "brass_trumpet_mute", true, 57, 9, 2 },      // 57
            { "brass_horn", true, 32, 16, 2 },             // 58
            { "brass_trombone", true, 33, 12, 2 },         // 59
            { "brass_tuba", true, 28, 13, 2 },             // 60
            { "sax_alto", true, 48, 12, 2 },               // 61
        };
    }

    const SampledRow* sampledRow (int row) noexcept
    {
        if (row < 0 || row >= instrumentRowCount || rows[row].prefix == nullptr)
            return nullptr;

        return &rows[row];
    }

    std::string sampleEntryName (const SampledRow& row, int layer, int sampleIndex)
    {
        auto name = std::string (row.prefix) + "_" + std::to_string (row.lowNote + 3 * sampleIndex);

        if (row.layers > 1)
            name += "_v" + std::to_string (layer);

        return name + "_ogg";
    }
}
