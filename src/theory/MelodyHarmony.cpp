/*
 * Turns a moment of the chain into the material for choosing pitches. The time selects a slot, the
 * slot gives a chord and the key in force, and these are merged into a set of allowed pitch
 * classes. Scale degrees are then counted through that set from a chord root near the middle of
 * the melody range.
 */
#include "MelodyHarmony.h"
#include "Modes.h"
#include "Notes.h"

#include <cstdlib>

namespace melody
{
    int slotAtTime (const theory::Progression& chain, const Settings& settings, double time) noexcept
    {
        const auto count = slotCount (chain);
        const auto posBars = time / settings.barLength;
        double end = 0.0;

        for (int j = 0; j < count; ++j)
        {
            end += chain.slots[(size_t) j].bars;

            // The tolerance gives a time on a boundary, or a rounding error short of it, to the
            // next slot: with one-bar slots of 4 beats, time 4.0 falls in slot 1. Slots of zero
            // length are passed over.
            if (end - 1e-9 > posBars)
                return j;
        }

        return count - 1;
    }

    Harmony harmonyOfSlot (const theory::Progression& chain, const Settings& settings, int timeSlot) noexcept
    {
        const auto count = slotCount (chain);

        // Rests carry no chord: take the nearest earlier sounding slot, wrapping round the chain.
        auto chordSlot = timeSlot;

        // The move limit ends the search in a chain made up of rests, back at the slot it began
        // from.
        for (int moves = 0; moves < count && chain.slots[(size_t) chordSlot].rest; ++moves)
            chordSlot = chordSlot == 0 ? count - 1 : chordSlot - 1;

        Harmony harmony;
        harmony.chord = chain.chordAt (chordSlot, settings.key, settings.mode);

        // The key is read at timeSlot, not chordSlot, so a key change placed on a rest already
        // alters the scale while the earlier chord keeps the key it was built in.
        const auto inForce = chain.keyInForce (timeSlot, settings.key, settings.mode);
        harmony.tonic = inForce.key;

        std::array<bool, 12> scale {};

        for (const auto step : theory::modeAt (inForce.mode).scale)
            scale[(size_t) theory::pitchClass (inForce.key + step)] = true;

        const auto& chord = harmony.chord;

        for (int i = 0; i < chord.count; ++i)
            harmony.inChord[(size_t) theory::pitchClass (chord.root + chord.intervals[i])] = true;

        if (chord.bass >= 0)
            harmony.inChord[(size_t) theory::pitchClass (chord.bass)] = true;

        harmony.allowed = scale;

        for (int c = 0; c < 12; ++c)
        {
            if (! harmony.inChord[(size_t) c])
                continue;

            // Scale tones a semitone from a chord tone are removed, but other chord tones are
            // spared. A C major triad in C major loses F and B, leaving C, D, E, G and A; with B
            // in the chord, B stays.
            for (const auto neighbour : { theory::pitchClass (c + 1), theory::pitchClass (c - 1) })
                if (! harmony.inChord[(size_t) neighbour])
                    harmony.allowed[(size_t) neighbour] = false;

            harmony.allowed[(size_t) c] = true;

            if (! scale[(size_t) c])
                harmony.outsideKey = true;
        }

        return harmony;
    }

    std::optional<DegreeContext> degreeContext (const theory::Progression& chain, const Settings& settings,
                                                double time) noexcept
    {
        if (slotCount (chain) == 0)
            return std::nullopt;

        return degreeContextOf (harmonyAt (chain, settings, time), settings);
    }

    DegreeContext degreeContextOf (const Harmony& harmony, const Settings& settings) noexcept
    {
        const auto lowest = rangeCentre (settings) - 7;

        DegreeContext context;
        context.allowed = harmony.allowed;
        // Puts the root in the twelve semitones from centre - 7 to centre + 4. For the range
        // 60..84 lowest is 65, so root C gives 72 and root G gives 67.
        context.reference = lowest + theory::pitchClass (harmony.chord.root - lowest);
        return context;
    }

    int DegreeContext::pitchOfDegree (int degree) const noexcept
    {
        // Every allowed step moves at least a semitone, so past 128 steps the clamped result cannot change;
        // the bound also ends the count should no class be allowed.
        const auto direction = degree < 0 ? -1 : 1;
        // Widening before taking the absolute value keeps the smallest int from overflowing.
        const auto steps = (int) juce::jmin<long long> (std::llabs ((long long) degree), 128);
        auto pitch = reference;

        // Degree 0 returns the reference itself. With C, D, E, G and A allowed and reference 72,
        // degree 2 passes 74 and stops at 76, and degree -1 stops at 69.
        for (int found = 0, moved = 0; found < steps && moved < 12 * 128; ++moved)
        {
            pitch += direction;

            if (allowed[(size_t) theory::pitchClass (pitch)])
                ++found;
        }

        return juce::jlimit (0, 127, pitch);
    }
}
