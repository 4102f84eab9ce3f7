#pragma once

#include "ChordVoicing.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <limits>

/** What note generation carries from one call to the next: a six-entry voicing cache and the random generator
    of humanize. Owned by the caller: the processor keeps one for playback (audio thread only); every offline
    pass makes a fresh one. */
struct GeneratorState
{
    static constexpr int numEntries = 6;
    static constexpr std::int64_t noKey = std::numeric_limits<std::int64_t>::min();

    struct Entry
    {
        std::int64_t key = noKey;   // pass * 64 + slot
        std::uint32_t hash = 0;     // every setting that shapes the voicing
        ChordVoicing voicing;       // the final voicing
        ChordVoicing firstStage;    // before the voicing choice and the melody ceiling
    };

    std::array<Entry, numEntries> entries {};
    /** Insertions so far; the next one goes to entry inserted % 6. */
    std::uint64_t inserted = 0;
    /** The first stage computed last; voice leading goes on from it when the previous slot is not cached. */
    ChordVoicing lastFirstStage;
    /** Humanize draws of the step notes. */
    juce::Random random;

    /** Forgets every voicing, so the next one is a close voicing with the slot's inversion. The insertion count,
        the stored voicings and the random generator stay. */
    void clearCache() noexcept
    {
        for (auto& entry : entries)
            entry.key = noKey;

        lastFirstStage.count = 0;
    }
};
