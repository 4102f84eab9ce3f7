#pragma once

#include <array>
#include <vector>

namespace guitartab
{
    /** Open-string notes of standard guitar tuning, strings 0 (low E) to 5 (high E). */
    inline constexpr std::array<int, 6> standardTuning { 40, 45, 50, 55, 59, 64 };

    /** The highest fret the tablature uses. */
    inline constexpr int maxFret = 15;

    namespace detail
    {
        /** One way to play simultaneous pitches with one note per string. */
        struct Cand
        {
            std::vector<int> strings;   // the string of each pitch, in input order
            float cost = 0.0f;          // lower is better
            float centre = -1.0f;       // hand position, -1 when every note is open
            int lowFret = 0;            // lowest stopped fret, 0 when every note is open
            int highFret = 0;           // highest stopped fret, 0 when every note is open
        };

        /** Every playable assignment of the pitches (laid across the strings from the lowest up, in the given
            order) with its cost, cheapest first; equal costs keep generation order. Empty when nothing fits or
            there are more than six pitches; one empty candidate when there are no pitches. Memoised for the
            life of the process without a lock. [message thread] */
        std::vector<Cand> candidates (const std::vector<int>& pitches);
    }
}
