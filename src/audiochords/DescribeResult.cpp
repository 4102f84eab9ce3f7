/*
 * Writes a chain as one line of text and computes its length in bars. Each slot is turned back
 * into an absolute chord by adding the key, then named in the result's key and mode. Both
 * functions clamp the slot count to the capacity before indexing.
 */
#include "DescribeResult.h"

#include "Rounding.h"

#include <localisation/localisation.h>

namespace audiochords
{

namespace
{
    theory::Chord slotChord (const theory::Slot& slot, int key, int mode) noexcept
    {
        theory::Chord chord;

        if (slot.chromatic)
        {
            const int quality = theory::clampQuality (slot.quality);
            chord = theory::qualityChord (theory::pitchClass (key + slot.rootSemi), quality);
            chord.quality = quality;
        }
        else
        {
            chord = theory::diatonicChord (key, mode, slot.degree, slot.type);
        }

        if (slot.bassSemi >= 0)
        {
            const int bass = theory::pitchClass (key + slot.bassSemi);
            // A bass equal to the root is stored as -1, like no separate bass at all. Key 7 with
            // bassSemi 5 gives pitch class 0.
            chord.bass = bass == chord.root ? -1 : bass;
        }

        return chord;
    }
}

int chainBars (const theory::Progression& chain) noexcept
{
    double total = 0.0;
    const int count = juce::jlimit (0, theory::Progression::capacity, chain.count);

    for (int i = 0; i < count; ++i)
        total += chain.slots[(size_t) i].bars;

    // Rounding comes after the sum, so two half-bar slots count as 1 bar; rounded one by one they
    // would vanish.
    return roundHalfEven (total);
}

juce::String describeResult (const Result& result, const theory::Progression& chain)
{
    juce::StringArray symbols;
    const int count = juce::jlimit (0, theory::Progression::capacity, chain.count);

    for (int i = 0; i < count; ++i)
        symbols.add (theory::chordSymbol (slotChord (chain.slots[(size_t) i], result.key, result.mode),
                                          result.key, result.mode));

    return symbols.joinIntoString ("  ") + "  (" + juce::String (chainBars (chain)) + " " + localise ("тактов")
           + ")";
}

} // namespace audiochords
