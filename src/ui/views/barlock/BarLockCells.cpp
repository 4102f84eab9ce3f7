/*
 * Computes where the bar cells lie, which cell a point hits and which notes a kept bar holds.
 * cellAt tests the rectangles from cellBounds, so drawing and clicking agree.
 */
#include "BarLockCells.h"

#include <algorithm>
#include <cmath>

namespace barlock
{
    float cellPitch (int width, int bars) noexcept
    {
        if (bars <= 0)
            return 0.0f;
        // A width of 438 leaves 320 px: 16 bars get 20 px each, while 8 bars would get 40 and are
        // held at 38.
        return juce::jmin ((float) (width - firstCellX) / (float) bars, 38.0f);
    }

    juce::Rectangle<float> cellBounds (int width, int height, int bars, int b) noexcept
    {
        const auto c = cellPitch (width, bars);
        return { (float) firstCellX + (float) b * c + 2.0f, 2.0f, c - 4.0f, (float) height - 4.0f };
    }

    int cellAt (int width, int height, int bars, float x, float y) noexcept
    {
        if (bars <= 0 || y < 2.0f || y >= (float) height - 2.0f)
            return -1;

        for (int b = 0; b < bars; ++b)
        {
            const auto cell = cellBounds (width, height, bars, b);
            if (cell.getX() <= x && x < cell.getX() + cell.getWidth())
                return b;
        }
        return -1;
    }

    int barOf (double startQuarters, double barQuarters) noexcept
    {
        // Written as a negation so that NaN is caught along with zero and negative lengths.
        if (! (barQuarters > 0.0))
            return 0;
        // The small addition keeps a note that rounding left just below a bar line, such as
        // 3.9999999999 of 4 quarters, in the bar it starts.
        const auto bar = std::floor (startQuarters / barQuarters + 1.0e-9);
        return std::isfinite (bar) ? (int) juce::jlimit (-1.0e6, 1.0e6, bar) : -1;
    }

    void toggleBar (Kept& kept, int b, const std::vector<melody::Note>& melodyNow, double barQuarters, int key, int mode)
    {
        if (b < 0 || b >= maxBars)
            return;

        const auto inBar = [b, barQuarters] (const melody::Note& note) { return barOf (note.start, barQuarters) == b; };
        // Dropping the old notes before either branch means that keeping a bar cannot duplicate
        // them.
        kept.notes.erase (std::remove_if (kept.notes.begin(), kept.notes.end(), inBar), kept.notes.end());

        const auto bit = juce::uint32 { 1 } << b;
        if ((kept.bars & bit) != 0)
        {
            kept.bars &= ~bit;
            return;
        }

        kept.bars |= bit;
        kept.key = key;
        kept.mode = mode;
        for (const auto& note : melodyNow)
            if (inBar (note))
                kept.notes.push_back (note);
    }
}
