/*
 * Turns a time signature into quarter-note lengths, and those into whole sixteenth steps.
 */
#include "EditorMeter.h"

#include <theory/theory.h>

#include <algorithm>
#include <cmath>

namespace editors
{
    Meter meterFor (int timeSig, int n, int d) noexcept
    {
        if (timeSig >= 1)
        {
            const auto& row = theory::timeSignatures[(size_t) std::min (timeSig, (int) theory::timeSignatures.size()) - 1];
            return { row.beats, row.beatUnit };
        }

        if (n < 1 || d < 1)
            return {};

        // The host's numerator is outside input: no real meter has more than 32 beats to the bar.
        n = std::min (n, 32);
        // 6/8 gives a bar of 3.0 and a beat of 1.5, so 12 and 6 steps; 7/8 gives 3.5 and 0.5, so
        // 14 and 2.
        return { 4.0 * n / d, d == 8 && n % 3 == 0 ? 1.5 : 4.0 / d };
    }

    int stepsPerBar (const Meter& meter) noexcept
    {
        return std::max (4, (int) std::lround (4.0 * meter.bar));
    }

    int stepsPerBeat (const Meter& meter) noexcept
    {
        return std::max (1, (int) std::lround (4.0 * meter.beat));
    }
}
