/*
 * Folds a running position in bars into one pass of the chord chain, then walks the slots' lengths
 * to find the one in play.
 */
#include "PlayPosition.h"

#include "PianoScore.h"

#include <cmath>

namespace notation
{
    PlayPosition playPosition (double chainPosition, const theory::Progression& chain, int ticksPerBar, bool exportMode) noexcept
    {
        PlayPosition p;
        const auto length = chainBars (chain);

        if (exportMode || chainPosition < 0.0 || length <= 0.0 || chain.count <= 0)
            return p;

        p.playing = true;
        p.positionInChain = chainPosition - std::floor (chainPosition / length) * length;
        p.playTick = (int) std::floor (ticksPerBar * p.positionInChain);
        p.slotInPlay = chain.count - 1;
        double end = 0.0;

        for (int i = 0; i < chain.count; ++i)
        {
            end += chain.slots[(size_t) i].bars;

            // The tolerance gives a position within a millionth of a bar of a slot's end to the
            // next slot.
            if (end - 0.000001 > p.positionInChain)
            {
                p.slotInPlay = i;
                break;
            }
        }

        return p;
    }
}
