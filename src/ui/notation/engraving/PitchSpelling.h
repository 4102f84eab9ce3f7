#pragma once

#include <array>
#include <utility>
#include <vector>

namespace notation
{
    /** Natural pitch classes of the letters C, D, E, F, G, A, B. */
    inline constexpr std::array<int, 7> letterPitchClasses { 0, 2, 4, 5, 7, 9, 11 };

    /** Staff step of middle C (MIDI 60); steps are diatonic, seven to the octave. */
    inline constexpr int middleCStep = 28;

    /** The accidental staffPosition reports when the key signature already gives the alteration. */
    inline constexpr int noAccidental = 99;

    /** Key-signature alteration (-1, 0, +1) of each letter C to B. */
    using KeyAlterations = std::array<int, 7>;

    /** One chord of the chain as far as spelling needs it; the chord sounds in [startTick, endTick). */
    struct ChordSpan
    {
        int startTick = 0;
        int endTick = 0;
        int root = 0;                   // pitch or pitch class, read modulo 12
        int count = 0;                  // tones in intervals
        std::array<int, 7> intervals {};  // semitones above the root: root, third, fifth, seventh, extensions
        int quality = -1;
        int bass = -1;                  // pitch class of a separate bass, negative when none
        int rootLetter = -1;            // 0..6 from the written chord name, negative when unknown
        int rootAlteration = 0;
    };

    /** What spelling reads of the score: the chord spans in chain order, the key signature, the preference. */
    struct SpellContext
    {
        std::vector<ChordSpan> spans;
        KeyAlterations key {};
        bool preferFlats = false;
    };

    /** Staff step and printed accidental of a pitch from the key signature alone: noAccidental when the key
        signature gives the alteration, else -1, 0 or +1. */
    std::pair<int, int> staffPosition (int pitch, const KeyAlterations& key, bool preferFlats) noexcept;

    /** Staff step and alteration (-2..+2) of a pitch at a tick, spelled as a tone of the chord sounding there
        when that works, else by the key signature. Whether an accidental is printed is the engraver's call. */
    std::pair<int, int> spellPitch (const SpellContext& context, int pitch, int tick) noexcept;

    /** The pitch class modulo 12 in 0..11, also for negative input. */
    constexpr int pitchClassOf (int pitch) noexcept    { return ((pitch % 12) + 12) % 12; }
}
