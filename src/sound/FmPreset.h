#pragma once

#include <array>

namespace synth
{
    /** One preset of the FM engine (engine 9): a carrier, a modulator with a decaying index and a bell sine. */
    struct FmPreset
    {
        float ratio;       /**< Modulator frequency ratio. */
        float index;       /**< Modulation index at full velocity. */
        float indexTime;   /**< Decay time of the index, s. */
        float indexFloor;  /**< Part of the index that does not decay. */
        float bellRatio;   /**< Frequency ratio of the bell sine. */
        float bellLevel;
        float bellTime;    /**< Decay time of the bell sine, s. */
        float decay;       /**< Decay time of the carrier at note 48, s; 0 = no decay. */
        float attack;      /**< Envelope attack, s. */
        float release;     /**< Envelope release, s. */
        float level;       /**< The note's level factor. */
    };

    constexpr int numFmPresets = 3;

    /** The 3 presets of the FM engine, by preset number. */
    extern const std::array<FmPreset, numFmPresets> fmPresets;
}
