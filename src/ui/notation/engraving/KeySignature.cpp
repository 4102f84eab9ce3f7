/*
 * Reduces a key and mode to its parent major tonic and derives everything else from that pitch
 * class: the count of fifths, the sharp or flat preference and the alteration of each letter. The
 * staff steps come from fixed tables, cut to the number of accidentals the signature has.
 */
#include "KeySignature.h"

#include "theory/theory.h"

#include <cstdlib>

namespace notation
{
    namespace
    {
        // Indexed by pitch class: 1 is written with five flats (-5), while 6 takes six sharps.
        constexpr std::array<int, 12> fifthsOfTonic { 0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5 };
        constexpr std::array<int, 7> sharpOrder { 3, 0, 4, 1, 5, 2, 6 };  // F C G D A E B
        constexpr std::array<int, 7> flatOrder { 6, 2, 5, 1, 4, 0, 3 };   // B E A D G C F

        // Steps count seven to the octave with middle C at 28, so 38 is the F on the top treble
        // line. The bass tables lie 14 steps, two octaves, lower.
        constexpr std::array<int, 7> trebleSharpSteps { 38, 35, 39, 36, 33, 37, 34 };
        constexpr std::array<int, 7> trebleFlatSteps { 34, 37, 33, 36, 32, 35, 31 };
        constexpr std::array<int, 7> bassSharpSteps { 24, 21, 25, 22, 19, 23, 20 };
        constexpr std::array<int, 7> bassFlatSteps { 20, 23, 19, 22, 18, 21, 17 };
    }

    KeySignature keySignature (int key, int mode) noexcept
    {
        KeySignature sig;
        // Key 2 with a parent offset of 2 gives tonic 0, hence no accidentals.
        sig.parentTonic = pitchClassOf (key - theory::modeAt (mode).parentOffset);
        sig.fifths = fifthsOfTonic[(size_t) sig.parentTonic];

        switch (sig.parentTonic)
        {
            case 2: case 4: case 6: case 7: case 9: case 11:
                sig.sharpSymbol = true;
                break;
            default:
                sig.sharpSymbol = false;
                break;
        }

        switch (sig.parentTonic)
        {
            case 1: case 3: case 5: case 8: case 10:
                sig.preferFlats = true;
                break;
            default:
                sig.preferFlats = false;
                break;
        }

        for (int i = 0; i < std::abs (sig.fifths); ++i)
        {
            // With fifths at 2, letters 3 and 0 (F and C) are raised; the other letters stay at 0.
            if (sig.fifths > 0)
                sig.alterations[(size_t) sharpOrder[(size_t) i]] = 1;
            else
                sig.alterations[(size_t) flatOrder[(size_t) i]] = -1;
        }

        return sig;
    }

    std::vector<int> keySignatureSteps (const KeySignature& signature, bool treble)
    {
        // Zero fifths picks a flat table, but the loop below then adds nothing.
        const auto& table = signature.fifths > 0 ? (treble ? trebleSharpSteps : bassSharpSteps)
                                                 : (treble ? trebleFlatSteps : bassFlatSteps);
        std::vector<int> steps;

        for (int i = 0; i < std::abs (signature.fifths) && i < 7; ++i)
            steps.push_back (table[(size_t) i]);

        return steps;
    }
}
