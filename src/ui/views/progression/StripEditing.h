#pragma once

#include "StripGeometry.h"

#include <optional>

/** The strip's mouse and key gestures as pure functions of a chain copy: the edge resize, where a drop lands,
    the three kinds of drop and select-all. The view only feeds them pointer positions and applies the result
    through its edit step. */
namespace stripedit
{
    /** The length a resized slot takes: whole steps of one beat (a quarter beat when fine) from one step up to
        16 bars, rounded half away from zero. Nothing (the gesture is ignored) when the frozen scale is not a
        positive finite number or the pointer is not finite: a strip too narrow to have a scale must not write
        a NaN length into the chain. */
    std::optional<double> resizedLength (double mouseX, double slotLeft, double pxPerBar, int beatsPerBar,
                                         bool fine) noexcept;

    /** Where a drop lands: an insertion index, or onto a slot (the middle 56 % of its width). */
    struct DropPosition
    {
        int index = 0;
        bool onSlot = false;
    };

    DropPosition dropPosition (const strip::Geometry& geometry, const theory::Progression& chain, float x) noexcept;

    /** A dragged chord: onto a slot it replaces it, keeping only the old length (so the old key change goes
        too); between slots it is inserted as one bar while the chain has room. Returns the slot to select. */
    int dropChord (theory::Progression& chain, theory::Slot dropped, DropPosition at) noexcept;

    /** One slot dragged within the strip: onto another slot the two exchange places whole; between slots it
        moves there. Dropped onto its own left or right zone it stays in place but hands its key change to the
        next slot (when that has none) and loses its own, as any move does. Returns the slot to select, or
        nothing when the source index lies outside the chain (then the chain is unchanged too). */
    std::optional<int> dropSlot (theory::Progression& chain, int from, DropPosition at) noexcept;

    /** The selection dragged within the strip to insertion index p: the slots of the mask (bits at or above
        the count ignored) are taken out and put back together at p. Returns the moved block as the new
        selection, or nothing when the mask named no slot. */
    std::optional<strip::Selection> dropSlots (theory::Progression& chain, juce::uint32 mask, int p) noexcept;

    /** Ctrl+A: every slot in the mask, the first one selected; none for an empty chain. */
    strip::Selection selectAll (int count) noexcept;

    /** The arrow keys: the slot next to the selected one in that direction (-1 left, +1 right), stopping at
        the ends; without a selection, right starts at the first slot and left at the last. -1 for an empty
        chain. */
    int stepSelection (int count, int selected, int direction) noexcept;

    /** The mask of bits first .. first + n - 1, bits at 32 and above dropped. */
    juce::uint32 runMask (int first, int n) noexcept;
}
