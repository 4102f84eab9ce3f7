/*
 * Reads the bass and a possible extended chord from the notes in a time window. windowEvidence
 * weighs the notes, takes the lowest sustained one as bass and reduces the strong pitch classes to
 * a bit mask, which extendedChord tests by intervals above that bass.
 */
#include "ExtendedChord.h"

#include <algorithm>
#include <array>

namespace audiochords
{

int extendedChord (uint32_t mask, int root) noexcept
{
    const auto has = [mask, root] (int interval) { return (mask >> (((root + interval) % 12 + 12) % 12) & 1u) != 0; };

    // Exactly one of the two sevenths must be present, and the two thirds exclude each other.
    if (! has (0) || has (1) || has (8) || has (10) == has (11) || (has (3) && has (4)))
        return -1;

    using namespace extendedQualities;

    // Interval 9 is tested first, so a set holding both 9 and 5 is judged as a thirteenth or
    // rejected, not as an eleventh.
    if (has (9))
    {
        if (has (6))
            return -1;
        if (has (3))
            return has (10) && has (2) ? minorThirteenth : -1;
        if (has (4) && has (11))
            return has (2) && ! has (5) ? majorThirteenth : -1;
        if (has (4))
            return thirteenth;
        return -1;
    }

    if (has (5))
    {
        if (has (6))
            return -1;
        if (has (10) && has (2))
            return has (3) ? minorEleventh : eleventh;
        return -1;
    }

    if (has (4) && has (6) && (has (2) || has (7)))
        return has (10) ? seventhSharpEleven : majorSeventhSharpEleven;

    return -1;
}

WindowEvidence windowEvidence (const NoteTimeIndex& index, double a, double b, std::vector<uint32_t>& scratch)
{
    WindowEvidence evidence;
    index.notesIn (a, b, scratch);

    std::array<float, 12> weight {};
    int lowest = -1;
    const double span = b - a;
    const auto& notes = index.notes();

    // In the order of the note list, so the float sums come out the same however the notes were found.
    for (const auto i : scratch)
    {
        const auto& n = notes[i];
        const double overlap = std::min (b, n.end) - std::max (a, n.start);
        weight[(size_t) (((n.note % 12) + 12) % 12)] += (n.velocity * 0.6f + 0.4f) * (float) overlap;

        // In a 2 s window a note must overlap by 0.5 s to become the bass; shorter ones still add
        // weight.
        if (overlap >= 0.25 * span && (lowest < 0 || n.note < lowest))
            lowest = n.note;
    }

    if (lowest < 0)
        return evidence;

    evidence.bass = ((lowest % 12) + 12) % 12;

    const float strongest = *std::max_element (weight.begin(), weight.end());
    uint32_t mask = 0;
    // The threshold is relative: with a strongest weight of 1.5, classes below 0.3 are left out.
    for (int p = 0; p < 12; ++p)
        if (weight[(size_t) p] >= 0.2f * strongest)
            mask |= 1u << p;

    evidence.quality = extendedChord (mask, evidence.bass);
    return evidence;
}

} // namespace audiochords
