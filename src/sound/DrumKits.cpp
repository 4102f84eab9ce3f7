/*
 * Constant tables that the loading code reads by kit and piece number.
 */
#include "DrumKits.h"

namespace drums
{
    // Rows 4 and 6 reuse row 0's "ac" samples and row 5 reuses row 1's "lofi"; level and mode set
    // them apart.
    const Kit kits[kitCount] = {
        { "Живые барабаны", "ac", 0, 0.62f, 0 },
        { "Лоу-фай барабаны", "lofi", 0, 0.72f, 4 },
        { "Драм-машина 808", nullptr, 808, 0.26f, 0 },
        { "Драм-машина 909", nullptr, 909, 0.28f, 0 },
        { "Pop", "ac", 0, 0.42f, 1 },
        { "Hip-Hop", "lofi", 0, 0.27f, 2 },
        { "IDM", "ac", 0, 0.25f, 3 },
    };

    // Row order matters: loading and shaping test pieces by number, e.g. 3 for the clap.
    const Piece pieces[pieceCount] = {
        { "kick", 0.5f, 36 },    { "snare", 0.5f, 38 },   { "rim", 0.45f, 37 },     { nullptr, 0.5f, 39 },
        { "hhc", 0.62f, 42 },    { "hhp", 0.62f, 44 },    { "hho", 0.62f, 46 },     { "toml", 0.35f, 45 },
        { "tomh", 0.62f, 48 },   { "crash", 0.3f, 49 },   { "ride", 0.7f, 51 },     { "bell", 0.7f, 53 },
        { "tamb", 0.4f, 54 },    { "cowbell", 0.55f, 56 }, { "shaker", 0.6f, 70 },  { "conga", 0.35f, 63 },
        { "claves", 0.65f, 75 },
    };
}
