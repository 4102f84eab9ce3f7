#pragma once

#include "ChainEdits.h"
#include "Chord.h"
#include "Slot.h"

#include <array>
#include <span>
#include <type_traits>

namespace theory
{
    /** A key and mode, as found in force at a slot. */
    struct KeyInForce
    {
        int key = 0;
        int mode = 0;
    };

    /** The chain: up to 32 slots in one fixed-capacity value, copied whole and never allocated. Every chord is
        relative to the key in force at its slot; edits keep the chain sounding the same. */
    struct Progression
    {
        static constexpr int capacity = 32;

        int count = 0;                      // slots in use, 0..32; the rest are storage, never part of the chain
        std::array<Slot, capacity> slots {};

        //==============================================================================
        /** The key and mode in force at slot index, given the "key" and "mode" parameters: those of the
            nearest key change at or before the slot, else the parameters. [any thread] */
        KeyInForce keyInForce (int index, int key, int mode) const noexcept;

        /** The chord of slot index (clamped to 0..31) in the key in force there. It ignores rest: callers
            test that themselves. [any thread] Allocation-free and lock-free. */
        Chord chordAt (int index, int key, int mode) const noexcept;

        /** The chord symbol of slot index (clamped to 0..31) in the key in force there. */
        juce::String chordName (int index, int key, int mode) const;

        //==============================================================================
        /** Puts a key change to newKey / newMode (absolute) on slot index and respells it and the slots up to the
            next key change so that they sound as before. Nothing happens unless 0 <= index < count. */
        void setKeyChange (int index, int key, int mode, int newKey, int newMode) noexcept;

        /** Moves slot source into the gap before slot target (both counted before the move). Its key change
            stays behind on the next slot when that has none. Nothing happens unless 0 <= source < count. */
        void moveSlot (int source, int target) noexcept;

        /** Inserts a copy of the slot before slot index (clamped to 0..count); nothing happens at 32 slots. */
        void insertSlot (int index, const Slot& slot) noexcept;

        /** Removes slot index; its key change passes to the next slot when that has none. */
        void removeSlot (int index) noexcept;

        /** Inserts chords before slot index in the time of the previous slot (halved when at least half a bar,
            else replaced). Returns the position of the first inserted chord, or -1 with the chain unchanged
            when there are no chords, the index is outside the chain or the chain would exceed 32 slots. */
        int insertChords (int index, int key, int mode, std::span<const ChordPair> chords) noexcept;

        /** Inserts the approach chords of a kind before slot index (see approachLabels); any other kind acts
            as kind 0. Returns the position of the first inserted chord, or -1 with the chain unchanged. */
        int addApproach (int index, int key, int mode, int kind) noexcept;
    };

    static_assert (std::is_trivially_copyable_v<Slot>);
    static_assert (std::is_trivially_copyable_v<Chord>);
    static_assert (std::is_trivially_copyable_v<Progression>);
}
