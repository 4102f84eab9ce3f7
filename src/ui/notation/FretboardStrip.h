#pragma once

#include "GuitarScore.h"

namespace notation
{
    /** What the strip under the guitar score shows. */
    struct FretboardStripInput
    {
        const std::vector<guitartab::TabNote>* notes = nullptr;
        float leftMargin = 12.0f;
        float rightEdge = 0.0f;
        float top = 0.0f;               // the visible height: the strip fills the 70 pixels below it
        int slotStart = 0, slotEnd = 0; // the chord shown; slotEnd <= slotStart shows the board alone
        PlayPosition play;
    };

    /** The fretboard with the fingering of the chord in play (or the first chord when stopped). */
    void drawFretboardStrip (Drawing& out, const FretboardStripInput& input);
}
