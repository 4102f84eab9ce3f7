/*
 * Places bass notes on a four-string neck and works out the rows in which they are drawn as
 * tablature. assignStrings sorts the notes and picks a position for each in turn, carrying an
 * estimate of the hand's place from note to note. layoutTab sizes a TabGrid, whose rowOf and x
 * then turn a time in bars into a row and a pixel.
 */
#include "BassTabLayout.h"

#include <algorithm>
#include <cmath>

namespace basstab
{
    std::vector<TabNote> assignStrings (std::vector<BassNote> notes)
    {
        std::sort (notes.begin(), notes.end(), [] (const BassNote& a, const BassNote& b)
        {
            if (a.start != b.start)
                return a.start < b.start;

            if (a.end != b.end)
                return a.end < b.end;

            return a.pitch < b.pitch;
        });

        std::vector<TabNote> tab;
        float hand = 2.0f;

        for (const auto& note : notes)
        {
            int pitch = note.pitch;

            while (pitch < 28)
                pitch += 12;

            while (pitch > 55)
                pitch -= 12;

            int bestString = -1, bestFret = 0;
            float bestCost = 0.0f;

            for (int s = 0; s < 4; ++s)
            {
                const int f = pitch - bassTuning[s];

                if (f < 0 || f > 12)
                    continue;

                // With the hand at 2, pitch 36 costs 2.4 + 1.5 + 3.6 = 7.5 at fret 8 of string 0,
                // but 0.9 + 0.6 = 1.5 at fret 3 of string 1, which wins.
                float cost = 0.3f * (float) f;

                if (f >= 8)
                    cost += 1.5f;

                if (f == 0)
                    cost += 0.4f;
                else
                    cost += 0.6f * std::abs ((float) f - hand);

                if (bestString < 0 || cost < bestCost)
                {
                    bestString = s;
                    bestFret = f;
                    bestCost = cost;
                }
            }

            if (bestString < 0)
                continue;

            tab.push_back ({ note.start, note.end, pitch, bestString, bestFret });

            // An open string needs no finger on the neck, so it leaves the hand where it was.
            if (bestFret != 0)
                hand = 0.4f * hand + 0.6f * (float) bestFret;
        }

        return tab;
    }

    int TabGrid::rowOf (double t) const
    {
        // The end of the chain would open a row past the last: time 8 in two rows of 4 bars gives
        // 2, so it is held at row 1, where x puts it at the right edge.
        return std::min ((int) std::floor (t / (double) barsPerRow + 1e-9), rows - 1);
    }

    float TabGrid::x (double t) const
    {
        return 40.0f + (float) (t - (double) (rowOf (t) * barsPerRow)) * barW;
    }

    TabGrid layoutTab (double chainLength, float viewWidth, float viewHeight)
    {
        TabGrid grid;
        const float area = viewHeight - 130.0f;
        grid.bars = std::max ((int) std::ceil (chainLength - 1e-6), 1);
        grid.barsPerRow = std::min (grid.bars, 4);

        const auto rowsFor = [&] (int perRow) { return (grid.bars + perRow - 1) / perRow; };
        grid.rows = rowsFor (grid.barsPerRow);

        // Ten bars in an area of 140 pixels would need three rows at 4 per row (210 pixels), so
        // the loop widens to 5 per row, and two rows just fit.
        while (grid.barsPerRow < grid.bars && (float) grid.rows * 70.0f > area)
        {
            ++grid.barsPerRow;
            grid.rows = rowsFor (grid.barsPerRow);
        }

        grid.rowH = area / (float) grid.rows;
        grid.barW = (viewWidth - 56.0f) / (float) grid.barsPerRow;
        grid.lineSpacing = std::clamp ((grid.rowH - 34.0f) / 3.0f, 12.0f, 20.0f);
        return grid;
    }
}
