/*
 * Maps a tick to an x on a laid-out line, preferring the stored column and otherwise interpolating
 * between neighbouring anchors, with ticks beyond either end held at the outer anchor.
 */
#include "ScoreLine.h"

#include <algorithm>
#include <cmath>

namespace notation
{
    float tickX (const ScoreLine& line, double tick)
    {
        if (tick == std::floor (tick))
        {
            const auto column = line.columns.find ((int) tick);

            if (column != line.columns.end())
                return column->second;
        }

        const auto& anchors = line.anchors;

        if (anchors.empty())
            return line.xStart;

        if (tick <= anchors.front().tick)
            return anchors.front().x;

        if (tick > anchors.back().tick)
            return anchors.back().x;

        for (size_t i = 1; i < anchors.size(); ++i)
        {
            const auto& a = anchors[i - 1];
            const auto& b = anchors[i];

            if (a.tick < tick && tick <= b.tick)
            {
                // With anchors at tick 24, x 100 and tick 48, x 160, tick 30 gives 100 + 60 * 6 /
                // 24 = 115.
                const auto d = std::max (b.tick - a.tick, 1);
                return a.x + (b.x - a.x) * (float) ((tick - a.tick) / d);
            }
        }

        return anchors.back().x;
    }
}
