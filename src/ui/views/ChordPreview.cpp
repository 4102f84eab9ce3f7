/*
 * Stamps a slot with an absolute key so that a preview keeps its pitch.
 */
#include "ChordPreview.h"

namespace chordpreview
{
    theory::Slot inKey (theory::Slot slot, int key, int mode, int parameterKey) noexcept
    {
        // The tonic is stored relative to the parameter: key 7 with parameter key 2 gives 5.
        slot.keyTo = theory::pitchClass (key - parameterKey);
        slot.keyMode = theory::clampMode (mode);
        return slot;
    }

    theory::Slot ofChainSlot (const theory::Progression& chain, int index, int parameterKey, int parameterMode) noexcept
    {
        // An index outside the chain's storage is pulled to its nearest end.
        const auto i = juce::jlimit (0, theory::Progression::capacity - 1, index);
        const auto here = chain.keyInForce (i, parameterKey, parameterMode);
        return inKey (chain.slots[(size_t) i], here.key, here.mode, parameterKey);
    }
}
