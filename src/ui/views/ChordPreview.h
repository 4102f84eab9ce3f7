#pragma once

#include <theory/theory.h>

/** Chord previews that sound in the key they were built in. A slot's degrees and chromatic roots read in the
    key in force where it stands; sent bare, the engine would read them in the key of whatever slot plays or is
    selected when the preview arrives, so a preview taken across a key change would sound transposed. */
namespace chordpreview
{
    /** The slot stamped with the key it was built in (tonic and mode, absolute), written as a key change
        relative to the "key" parameter as the chain writes them. */
    theory::Slot inKey (theory::Slot slot, int key, int mode, int parameterKey) noexcept;

    /** Slot index of a chain stamped with the key in force there. */
    theory::Slot ofChainSlot (const theory::Progression& chain, int index, int parameterKey, int parameterMode) noexcept;
}
