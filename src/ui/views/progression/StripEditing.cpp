/*
 * Turns pointer positions and drops on the chain strip into edits of a theory::Progression and the
 * selection that follows. A drop goes in two steps: dropPosition reads the chain and geometry to
 * find a target, then dropChord, dropSlot or dropSlots changes the chain there. Target indices
 * refer to the chain before the edit, so it must not change between the two steps. No state is
 * kept here; callers hold the chain and the selection.
 */
#include "StripEditing.h"

#include <cmath>
#include <vector>

namespace stripedit
{
    // Snaps the dragged right edge to whole beats, or quarter beats when fine, and returns bars.
    // With 4 beats, 100 px per bar and the mouse 130 px from the slot's left, 1.3 / 0.25 = 5.2
    // rounds to 5 steps, so 1.25 bars. Unusable input gives nullopt.
    std::optional<double> resizedLength (double mouseX, double slotLeft, double pxPerBar, int beatsPerBar,
                                         bool fine) noexcept
    {
        if (! (pxPerBar > 0.0) || ! std::isfinite (pxPerBar) || ! std::isfinite (mouseX) || ! std::isfinite (slotLeft))
            return std::nullopt;

        auto step = 1.0 / juce::jlimit (1, 32, beatsPerBar);
        if (fine)
            step *= 0.25;

        // Far beyond either end the clamp below decides; bounding the quotient keeps lround defined.
        const auto steps = juce::jlimit (-1.0e6, 1.0e6, ((mouseX - slotLeft) / pxPerBar) / step);
        auto value = (double) std::lround (steps) * step;

        // Dragging to or past the left edge rounds to zero or below, so one step is the shortest
        // length.
        if (value < step)
            value = step;
        else
            value = juce::jmin (value, 16.0);

        return value;
    }

    // A 100 px box splits at 22 and 78 px: left inserts before, right inserts after, the middle
    // targets the slot itself. Past the last box, the index equals the count.
    DropPosition dropPosition (const strip::Geometry& geometry, const theory::Progression& chain, float x) noexcept
    {
        const auto count = juce::jlimit (0, theory::Progression::capacity, chain.count);
        for (int i = 0; i < count; ++i)
        {
            const auto r = strip::slotBounds (geometry, chain, i);
            if (x < r.getX())
                return { i, false };
            if (x <= r.getRight())
            {
                const auto relative = (x - r.getX()) / juce::jmax (r.getWidth(), 1.0f);
                if (relative < 0.22f)
                    return { i, false };
                if (relative > 0.78f)
                    return { i + 1, false };
                return { i, true };
            }
        }
        return { count, false };
    }

    int dropChord (theory::Progression& chain, theory::Slot dropped, DropPosition at) noexcept
    {
        if (at.onSlot && at.index >= 0 && at.index < chain.count)
        {
            // The replacement takes over the old length, so later slots keep their place in time.
            dropped.bars = chain.slots[(size_t) at.index].bars;
            chain.slots[(size_t) at.index] = dropped;
        }
        else if (chain.count < theory::Progression::capacity)
        {
            dropped.bars = 1.0;
            chain.insertSlot (juce::jlimit (0, chain.count, at.index), dropped);
        }

        // A full chain takes no insertion, so the index is held to the last slot.
        return juce::jmin (juce::jlimit (0, theory::Progression::capacity, at.index), chain.count - 1);
    }

    std::optional<int> dropSlot (theory::Progression& chain, int from, DropPosition at) noexcept
    {
        const auto count = chain.count;
        if (from < 0 || from >= count)
            return std::nullopt;

        const auto p = at.index;
        if (at.onSlot)
        {
            if (p == from)
                return from;
            if (p >= 0 && p < count)
                std::swap (chain.slots[(size_t) from], chain.slots[(size_t) p]);
            return p;
        }

        if (p == from || p == from + 1)
        {
            // Put back where it stood, but as a move: its key change stays behind on the next slot.
            auto moved = chain.slots[(size_t) from];
            chain.removeSlot (from);
            moved.keyTo = -1;
            moved.keyMode = 0;
            chain.insertSlot (from, moved);
        }
        else
            chain.moveSlot (from, p);

        // Taking the slot out shifts later gaps down by one: from 1 to gap 3 lands at 2.
        return p > from ? p - 1 : p;
    }

    // Moves the masked slots as one block, keeping their order. With five slots, mask 0b101 and p
    // = 4, two leave from before the gap, so the block starts at 2 and the new mask is 0b1100.
    std::optional<strip::Selection> dropSlots (theory::Progression& chain, juce::uint32 mask, int p) noexcept
    {
        std::vector<theory::Slot> moved;
        moved.reserve (theory::Progression::capacity);
        int before = 0;
        for (int i = 0; i < juce::jmin (chain.count, 32); ++i)
            if ((mask >> i) & 1u)
            {
                moved.push_back (chain.slots[(size_t) i]);
                if (i < p)
                    ++before;
            }

        if (moved.empty())
            return std::nullopt;

        // Removing from the back keeps the lower indices matched to their mask bits.
        for (int i = juce::jmin (chain.count, 32) - 1; i >= 0; --i)
            if ((mask >> i) & 1u)
                chain.removeSlot (i);

        const auto first = juce::jlimit (0, chain.count, p - before);
        for (size_t k = 0; k < moved.size() && chain.count < theory::Progression::capacity; ++k)
            chain.insertSlot (juce::jlimit (0, chain.count, first + (int) k), moved[k]);

        return strip::Selection { first, runMask (first, (int) moved.size()) };
    }

    strip::Selection selectAll (int count) noexcept
    {
        if (count <= 0)
            return { -1, 0 };
        return { 0, runMask (0, count) };
    }

    // Stops at both ends without wrapping; with no valid selection, forward enters at the first
    // slot and backward at the last.
    int stepSelection (int count, int selected, int direction) noexcept
    {
        if (count <= 0)
            return -1;
        if (selected < 0 || selected >= count)
            return direction > 0 ? 0 : count - 1;
        return juce::jlimit (0, count - 1, selected + (direction > 0 ? 1 : -1));
    }

    juce::uint32 runMask (int first, int n) noexcept
    {
        juce::uint32 mask = 0;
        // Shifting a 32-bit value by 32 or more is undefined, so slots from 32 up get no bit.
        for (int i = juce::jmax (0, first); i < first + n && i < 32; ++i)
            mask |= juce::uint32 { 1 } << i;
        return mask;
    }
}
