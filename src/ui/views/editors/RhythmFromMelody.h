#pragma once

#include <theory/theory.h>

#include <vector>

namespace editors
{
    /** The scale steps from the context's reference to a pitch: above it, the allowed pitch classes up to and
        including the pitch; below it, minus those from the reference down to (not including) the pitch; then
        folded by octaves of seven into -4..11. */
    int degreeOfPitch (const melody::DegreeContext& context, int pitch) noexcept;

    /** Empties the rhythm (its bars and steps per bar stay) and draws the composed notes into it: the first
        note of each step (in list order), each cut where the next drawn note starts, in the degree it has at
        its start (0 with no harmony, that is on an empty chain), accented from velocity 90. Notes that start
        outside the rhythm or in steps a shorter bar of the meter does not have are left out. */
    void drawMelodyIntoRhythm (melody::UserRhythm& rhythm, const std::vector<melody::Note>& notes,
                               const theory::Progression& chain, const melody::Settings& settings);

    /** "Очистить": no note at any step; the bars and the steps per bar stay. */
    void clearRhythm (melody::UserRhythm& rhythm);
}
