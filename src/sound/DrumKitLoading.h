#pragma once

#include "DrumKits.h"
#include "SamplesIndex.h"

#include <functional>
#include <memory>
#include <string>

namespace drums
{
    /** The samples-file name of a kit sound: "dk_", the family ("perc" for pieces 12-16), "_", the piece,
        "_v" layer, "_r" round robin, "_ogg" (e.g. "dk_ac_snare_v2_r1_ogg"). Empty for the clap and for
        drum-machine kits, which are never read from the file.
    */
    std::string sampleEntryName (const Kit& kit, int piece, int layer, int roundRobin);

    /** [loader thread] Builds all 102 sounds of a kit: read from the index where the kit is sampled, else
        synthesised and panned, then shaped by the kit's mode. shouldStop is asked before each sound; when it
        says yes the half-built kit is dropped and null is returned.
    */
    std::unique_ptr<KitData> loadKit (const samples::Index& index, int kitIndex, const std::function<bool()>& shouldStop);
}
