#pragma once

#include "theory/theory.h"

namespace notation
{
    /** Where playback stands in the score. */
    struct PlayPosition
    {
        bool playing = false;
        double positionInChain = 0.0;   // bars from the start of the pass
        int playTick = 0;
        int slotInPlay = -1;
    };

    /** The play position from the processor's chain position in bars (negative when stopped); nothing plays
        in an exported image. */
    PlayPosition playPosition (double chainPosition, const theory::Progression& chain, int ticksPerBar, bool exportMode) noexcept;
}
