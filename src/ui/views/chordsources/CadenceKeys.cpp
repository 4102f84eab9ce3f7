/*
 * Names the two key buttons and decides when the shown side must follow the mode, using pitch
 * classes from 0 to 11.
 */
#include "CadenceKeys.h"

#include <theory/theory.h>

namespace cadencekeys
{
    namespace
    {
        const char* const sharps[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        const char* const flats[12] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };

        int wrap (int pitch) { return ((pitch % 12) + 12) % 12; }
    }

    Captions captionsFor (int keyRoot, int mode)
    {
        const auto& m = theory::modeAt (mode);
        const int k = wrap (keyRoot);
        const int parent = wrap (k - m.parentOffset);
        // These are the major keys Db, Eb, F, Ab and Bb; parent 6 is spelt with sharps, as F#.
        const bool useFlats = parent == 1 || parent == 3 || parent == 5 || parent == 8 || parent == 10;
        const auto name = [useFlats] (int pitch) { return juce::String ((useFlats ? flats : sharps)[wrap (pitch)]); };

        // With key 0 and a parent offset of 9 the parent is 3, so the captions are Eb and Cm.
        if (m.isMinor)
            return { name (parent), name (k) + "m" };
        return { name (k), name (k + 9) + "m" };
    }

    bool follow (Side& side, int keyRoot, int mode)
    {
        const int signature = wrap (keyRoot) * 16 + theory::clampMode (mode);
        // The initial -1 matches no key, so the first call sets the side.
        if (signature == side.lastKeyMode)
            return false;

        side.lastKeyMode = signature;
        side.minorView = theory::modeAt (mode).isMinor;
        return true;
    }
}
