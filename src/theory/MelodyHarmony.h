#pragma once

#include "Melody.h"

namespace melody
{
    /** The harmony that the composer scores pitches against at one moment of the chain. */
    struct Harmony
    {
        theory::Chord chord;                // of the nearest sounding slot at or before the moment
        std::array<bool, 12> inChord {};    // the chord's pitch classes, its bass included
        std::array<bool, 12> allowed {};    // the scale without tones a semitone from the chord, plus the chord
        int tonic = 0;                      // of the key in force
        bool outsideKey = false;            // some chord tone lies outside the scale
    };

    /** The slot sounding at a time in beats: the first whose end lies beyond it, else the last. For a chain
        with at least one slot. */
    int slotAtTime (const theory::Progression& chain, const Settings& settings, double time) noexcept;

    /** The harmony while a slot sounds, for a chain with at least one slot. */
    Harmony harmonyOfSlot (const theory::Progression& chain, const Settings& settings, int timeSlot) noexcept;

    /** The harmony at a time in beats, for a chain with at least one slot. */
    inline Harmony harmonyAt (const theory::Progression& chain, const Settings& settings, double time) noexcept
    {
        return harmonyOfSlot (chain, settings, slotAtTime (chain, settings, time));
    }

    /** Degrees at the harmony: its allowed classes, counted from the chord root near the range's middle. */
    DegreeContext degreeContextOf (const Harmony& harmony, const Settings& settings) noexcept;

    /** The middle of the melody range, rounded towards zero. */
    constexpr int rangeCentre (const Settings& settings) noexcept
    {
        return (settings.lowNote + settings.highNote) / 2;
    }

    /** The slots in use, whatever a damaged count says. */
    constexpr int slotCount (const theory::Progression& chain) noexcept
    {
        return chain.count < 0 ? 0 : (chain.count > theory::Progression::capacity ? theory::Progression::capacity
                                                                                   : chain.count);
    }
}
