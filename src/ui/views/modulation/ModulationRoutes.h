#pragma once

#include <theory/theory.h>

#include <vector>

/** The music of the modulation view: where the music stands at a slot, the targets offered from there, the
    ways (routes) from one key into another and the edit that inserts one. Pure functions of plain values. */
namespace modulation
{
    /** One chord of a route: an absolute root pitch class and a row of the quality table. */
    struct RouteChord
    {
        int root = 0;
        int quality = 0;

        bool operator== (const RouteChord&) const = default;
    };

    /** One way into the target key; it always ends on the target's tonic triad. */
    struct Route
    {
        const char* label = "";         // Russian source text, localised when shown
        std::vector<RouteChord> chords;
        int fromDegree = -1;            // the pivot triad's degree in the from key (common-chord route only)
        int toDegree = -1;              // and in the target key
    };

    /** A triad stacked in thirds from a mode's scale: its root and quality (0 major, 1 minor, 2 diminished,
        3 augmented, 4 sus2, 5 sus4; anything else counts as major). */
    RouteChord scaleTriad (int key, int mode, int degree) noexcept;

    /** The routes from one key into another, in their fixed order, equal chord lists kept once (the first).
        Empty for the same key and mode. The target key is reduced mod 12 and the modes clamped. */
    std::vector<Route> routes (int fromKey, int fromMode, int targetKey, int targetMode);

    /** "vi в C = ii в G": the pivot's numerals in both keys; empty for a route without a pivot. */
    juce::String pivotNote (const Route& route, int fromKey, int fromMode, int targetKey, int targetMode);

    /** The tonic of a key as its key name writes it, without the mode's suffix ("Eb", "F#"). */
    juce::String tonicName (int key, int mode);

    /** Where the view opens: the slot after which a route goes in (-1 for an empty chain) and the key in force
        there (a key change counts relative to the "key" parameter). */
    struct Origin
    {
        int afterSlot = -1;
        int key = 0;
        int mode = 0;
    };

    Origin originAt (const theory::Progression& chain, int requestedSlot, int parameterKey, int parameterMode) noexcept;

    /** A target button's content. */
    struct Target
    {
        const char* label = "";         // Russian source text
        int section = -1;               // for "Как в секции": the section 0..2, else -1
        int key = 0;
        int mode = 0;
    };

    /** Another section's stored key, offered as a target when it differs from the from key. */
    struct SectionKey
    {
        int section = 0;
        int key = 0;
        int mode = 0;
    };

    /** Six usual targets from the key, then the given sections' keys that differ from it (keys mod 12). */
    std::vector<Target> targetsFrom (int fromKey, int fromMode, const std::vector<SectionKey>& sections);

    /** What an insertion reads when it is asked for. */
    struct Insertion
    {
        int afterSlot = -1;
        int parameterKey = 0, parameterMode = 0;
        int targetKey = 0, targetMode = 0;
        double chordBars = 1.0;
        bool carry = false;             // the chords after it move into the new key
    };

    /** Inserts the route's chords after the slot and puts the target key on the last of them. Returns the
        position of the first inserted chord, or -1 with the chain unchanged when the route is empty or would
        not fit into 32 slots. */
    int insertRoute (theory::Progression& chain, const std::vector<RouteChord>& chords, const Insertion& insertion) noexcept;
}
