#include "FmPreset.h"

namespace synth
{
    // ratio, index, indexTime, indexFloor, bellRatio, bellLevel, bellTime, decay, attack, release, level
    const std::array<FmPreset, numFmPresets> fmPresets { {
        { 1.0f, 1.9f, 0.55f, 0.18f, 14.0f, 0.28f, 0.045f, 2.6f, 0.002f, 0.35f, 0.32f }, // 0 (instrument row 32)
        { 3.5f, 3.2f, 1.6f, 0.25f, 7.0f, 0.1f, 0.4f, 3.8f, 0.001f, 1.2f, 0.24f },       // 1 (instrument row 33)
        { 1.0f, 1.1f, 0.08f, 0.55f, 8.0f, 0.35f, 0.012f, 0.0f, 0.003f, 0.09f, 0.22f },  // 2 (instrument row 34)
    } };
}
