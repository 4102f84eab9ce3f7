#pragma once

#include "Progression.h"

#include <array>
#include <optional>
#include <vector>

namespace melody
{
    /** One note of the composed or kept melody; times in quarter-note beats from the start of the chain. */
    struct Note
    {
        double start = 0.0;     // onset
        double length = 0.0;    // sounding length
        int pitch = 60;         // MIDI note 0..127
        int velocity = 90;      // MIDI velocity 30..127
    };

    /** Everything the composer reads besides the chain. */
    struct Settings
    {
        int key = 0;                // pitch class of the key
        int mode = 0;               // row of theory::modes
        double barLength = 4.0;     // beats per bar
        double beatLength = 1.0;    // beats per beat; 1.5 marks a compound meter
        int lowNote = 60;           // lowest melody pitch
        int highNote = 84;          // highest melody pitch, at least lowNote + 5
        float intensity = 0.5f;     // nominally 0..1
        float complexity = 0.5f;    // nominally 0..1
        int seed = 1;               // selects one of the variants
        int rhythmMode = 0;         // 0 auto, 1 even, 2 syncopated, 3 triplets, 4 dotted, 5 long notes

        /** A user rhythm projected onto sixteenths, borrowed for the call: per step the length in sixteenths
            of the note starting there (0 for none), its accent and its degree (99 for a pitch chosen
            automatically). In force when userSteps is set and not empty; the other two may be shorter. */
        const std::vector<int>* userSteps = nullptr;
        const std::vector<bool>* userAccents = nullptr;
        const std::vector<int>* userDegrees = nullptr;
    };

    /** Where scale degrees are counted from at one moment of the chain. */
    struct DegreeContext
    {
        std::array<bool, 12> allowed {};    // the pitch classes that count as degree steps
        int reference = 60;                 // the chord root near the middle of the melody range

        /** The pitch that lies degree allowed steps above (or, when negative, below) the reference,
            clamped to 0..127. */
        int pitchOfDegree (int degree) const noexcept;
    };

    //==============================================================================
    /** Composes a melody over the chain: clears notes and fills it in time order, at most one note per onset.
        The same chain and settings always give the same notes. An empty chain, one without length or a
        rhythm without notes gives none. Runs in time bounded by the longest chain. */
    void compose (std::vector<Note>& notes, const theory::Progression& chain, const Settings& settings);

    /** The allowed pitch classes and the reference pitch at a time in beats (callers pass onset + 1e-6).
        Nothing for an empty chain, which has no harmony to count in. */
    std::optional<DegreeContext> degreeContext (const theory::Progression& chain, const Settings& settings,
                                                double time) noexcept;
}
