#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace styles
{
    /** One line of one drum piece, valid in a range of drum complexity. */
    struct GrooveLane
    {
        int piece;              // drum piece 0..16
        float low;              // plays from this complexity (inclusive)
        float high;             // silent from this complexity on; 2 = no upper bound
        const char* pattern;    // one character per step, one or more whole bars
    };

    /** A drum groove: a small score of lanes on a fixed step grid. */
    struct Groove
    {
        const char* name;       // UTF-8 Russian source text or proper name; also the look-up key
        const char* category;   // UTF-8 Russian source text of the picker heading
        double beats;           // bar length in quarter notes
        int stepsPerBar;
        bool swung;             // played with at least 0.55 swing
        std::vector<GrooveLane> lanes;
    };

    /** [any thread] The 28 built-in grooves in choice order. Built on the first call, never changed. */
    const std::vector<Groove>& drumGrooves();

    /** [any thread] Index of the groove whose name is exactly `name` (UTF-8), or 0 when there is none. */
    int findGroove (juce::StringRef name) noexcept;

    /** [any thread] The groove index of a "drumStyle" choice: -1 for 0 (follow the style), else choice - 1,
        at most the last groove.
    */
    int grooveForChoice (int choice) noexcept;

    /** True when the lane plays at this drum complexity: low <= complexity < high. */
    bool lanePlays (const GrooveLane& lane, float complexity) noexcept;

    /** The pattern character of a step in a bar of the music; a pattern of n bars plays bar ((bar mod n) + n) mod n.
        Steps outside the pattern read as a rest ('.').
    */
    char laneStep (const Groove& groove, const GrooveLane& lane, int bar, int step) noexcept;

    /** Level of a step character as a fraction of velocity 127; 0 for a rest, and for a ghost note ('g') while
        the drum complexity is below 0.2. Rolls ('r') and doubles ('t') give the level of their first hit.
    */
    float hitLevel (char stepCharacter, float complexity) noexcept;

    /** Hits within one step: 3 for a roll, 2 for 't', 1 for any other hit, 0 for a rest. */
    int hitsInStep (char stepCharacter) noexcept;

    /** The swing amount a groove plays with for a "swing" parameter value: none on a triplet grid in a
        four-beat bar, at least 0.55 for a swung groove, else the parameter.
    */
    float grooveSwing (const Groove& groove, float swingParameter) noexcept;

    /** True for a compound meter: a pulse of 1.5 quarter notes (within 1e-6). */
    bool isCompoundMeter (double beatLength) noexcept;

    /** True when the groove suits a meter: same bar length, and named "6/8" exactly when the meter is compound. */
    bool grooveFitsMeter (const Groove& groove, double barLength, double beatLength) noexcept;
}
