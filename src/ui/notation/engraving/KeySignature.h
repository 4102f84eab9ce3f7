#pragma once

#include "PitchSpelling.h"

namespace notation
{
    /** The key signature of a key and mode: that of its parent major key. */
    struct KeySignature
    {
        int parentTonic = 0;        // pitch class of the parent major key
        int fifths = 0;             // > 0 sharps, < 0 flats
        bool sharpSymbol = true;    // the signature is drawn with sharps (else flats)
        bool preferFlats = false;   // chromatic notes are spelled with flats
        KeyAlterations alterations {};
    };

    /** The signature of a key (0..11 above C) in a mode (a row of the mode table). */
    KeySignature keySignature (int key, int mode) noexcept;

    /** The staff steps of the signature's accidentals on a staff, in drawing order: sharps from F, flats
        from B, placed as they are printed on the treble (treble true) or the bass staff. */
    std::vector<int> keySignatureSteps (const KeySignature& signature, bool treble);
}
