#pragma once

#include <state/state.h>

#include <array>
#include <atomic>

/** Pointers to parameter values, one per row of the parameter table: the processor's own (fetched once, never
    null after construction) or a prepared section's. Readers on any thread load them without locking. */
struct ParameterPointers
{
    #define QUORVELLE_PARAMETER_POINTER(name, kind, choices, minimum, maximum, defaultValue, sourceName) \
        const std::atomic<float>* name = nullptr;
    QUORVELLE_PARAMETERS (QUORVELLE_PARAMETER_POINTER)
    #undef QUORVELLE_PARAMETER_POINTER

    std::array<const std::atomic<float>*, 4> midiOutPart {}; // "midiOutChords" .. "midiOutDrums"
    std::array<const std::atomic<float>*, 4> midiChPart {};  // "midiChChords" .. "midiChDrums"
};
