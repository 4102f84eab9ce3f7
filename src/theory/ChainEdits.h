#pragma once

#include "Slot.h"

namespace theory
{
    /** A chord to insert into a chain: an absolute root pitch class and a row of the quality table. */
    struct ChordPair
    {
        int root = 0;
        int quality = 0;
    };

    /** Approach kinds of Progression::addApproach: 0 dominant, 1 ii - V, 2 diminished leading-tone chord,
        3 chain of dominants; their labels are Russian source texts, localised when shown. */
    inline constexpr int numApproachKinds = 4;
    extern const char* const approachLabels[numApproachKinds];

    /** The slot re-expressed in another key and mode so that it sounds as it did in the old one: the diatonic
        degree and type of the first match, else a chromatic root and quality. A rest comes back unchanged; a
        slash bass keeps its pitch. Pure and allocation-free. */
    Slot respell (const Slot& slot, int fromKey, int fromMode, int toKey, int toMode) noexcept;
}
