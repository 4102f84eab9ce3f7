#pragma once

#include "NoteColours.h"

#include "engine/engine.h"

namespace notation
{
    /** What the result and keyboard views show of the engine, copied once per interface tick on the message
        thread: the chain, the parameters they read, and the values the audio thread publishes. The views never
        read the processor themselves, so a paint never mixes two ticks. */
    struct NotationSnapshot
    {
        theory::Progression chain;
        int key = 0;
        int mode = 0;
        int timeSig = 0;            // the "timeSig" choice: 0 the host's meter
        int hostNumerator = 4;
        int hostDenominator = 4;
        double chainPosition = -1.0; // bars within the chain, -1 while stopped
        double playPosition = -1.0;  // bars over all passes
        notecolours::Sounding sounding;
        int instrument = 0;          // 0 piano, 1 guitar, 2 ukulele, 3 bass
        int rangeValues[3][2] { { 31, 55 }, { 53, 77 }, { 55, 84 } }; // bassLo/Hi, chordLo/Hi, melLo/Hi raw
    };

    /** Fills a snapshot from the processor. [message thread] */
    NotationSnapshot readNotationSnapshot (ChordPlayerProcessor& processor);

    /** The note ranges' parameter identifiers, low then high, for bass, chords and melody. */
    inline constexpr const char* rangeParameterIds[3][2] { { "bassLo", "bassHi" }, { "chordLo", "chordHi" },
                                                           { "melLo", "melHi" } };
}
