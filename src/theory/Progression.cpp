/*
 * Resolves the slots of a chord chain into actual chords and names. The key in force at a slot is
 * found first, since roots, degrees and basses are all stored relative to it.
 */
#include "Progression.h"
#include "ChordNames.h"
#include "ChordQualities.h"
#include "Modes.h"
#include "Notes.h"

namespace theory
{
    namespace
    {
        inline int clampIndex (int index) noexcept
        {
            return juce::jlimit (0, Progression::capacity - 1, index);
        }
    }

    KeyInForce Progression::keyInForce (int index, int key, int mode) const noexcept
    {
        // Searches backwards for the latest key change. Each change is an offset from the starting
        // key, so changes do not add up: offsets 3 and then 5 from C give F (5), not 8. With no
        // change found, the starting key holds.
        for (auto j = juce::jmin (index, count - 1); j >= 0; --j)
        {
            const auto& slot = slots[(size_t) clampIndex (j)];

            if (slot.keyTo >= 0)
                return { pitchClass (key + slot.keyTo), clampMode (slot.keyMode) };
        }

        return { pitchClass (key), clampMode (mode) };
    }

    Chord Progression::chordAt (int index, int key, int mode) const noexcept
    {
        const auto inForce = keyInForce (index, key, mode);
        const auto& slot = slots[(size_t) clampIndex (index)];

        Chord chord;

        if (slot.chromatic)
        {
            chord = qualityChord (inForce.key + slot.rootSemi, slot.quality);
            chord.quality = slot.quality;
        }
        else
        {
            chord = diatonicChord (inForce.key, inForce.mode, slot.degree, slot.type);
        }

        if (slot.bassSemi >= 0)
        {
            const auto bass = pitchClass (inForce.key + slot.bassSemi);
            // A bass equal to the root is stored as -1, meaning no separate bass.
            chord.bass = bass == chord.root ? -1 : bass;
        }

        return chord;
    }

    juce::String Progression::chordName (int index, int key, int mode) const
    {
        const auto inForce = keyInForce (index, key, mode);
        return chordSymbol (chordAt (index, key, mode), inForce.key, inForce.mode);
    }
}
