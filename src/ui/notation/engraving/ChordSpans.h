#pragma once

#include "PitchSpelling.h"

#include "theory/theory.h"

namespace notation
{
    /** One chord span per slot of the chain that is not a rest, in chain order, with its root's letter as
        written: from the key in force when the root is a scale tone, else from the chord symbol. */
    std::vector<ChordSpan> chordSpans (const theory::Progression& chain, int key, int mode, int ticksPerBar);
}
