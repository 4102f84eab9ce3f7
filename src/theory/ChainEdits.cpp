/*
 * Edits a chord chain in place while keeping its chords spelled in the key that governs them.
 * Slots store roots and basses relative to a key, so respell works out the sounding chord in the
 * old key and writes it anew for the other. setKeyChange applies that to a run of slots, and
 * insertChords uses it to give new chords a diatonic spelling where one exists. addApproach picks
 * chords leading to a slot and passes them to insertChords. Key changes sit on slots, so removal
 * has to hand them on.
 */
#include "ChainEdits.h"
#include "ChordQualities.h"
#include "Modes.h"
#include "Notes.h"
#include "Progression.h"

namespace theory
{
    const char* const approachLabels[numApproachKinds] = {
        "Доминанта",
        "ii – V",
        "Уменьшённый вводный",
        "Цепочка доминант",
    };

    namespace
    {
        // Slightly under a half, so that a half-bar slot whose length came out a rounding error
        // short still counts as halvable.
        constexpr double halvableBars = 0.499999999;

        /** The first row of the quality table with exactly these notes, or -1. */
        int qualityRowOf (const Chord& chord) noexcept
        {
            for (int q = 0; q < numQualities; ++q)
                if (sameNotes (chord, qualityChord (chord.root, q)))
                    return q;

            return -1;
        }

        /** The nearest common quality for a chord that no row names, judged by its third, fifth and seventh. */
        int nearestQuality (const Chord& chord) noexcept
        {
            // The results are row numbers of the quality table and depend on its order. Any third
            // other than 3 semitones takes the major branch, and the seventh counts only with four
            // or more notes. A three-note chord with intervals 3 and 6 gives 2, with 4 and 8 it
            // gives 3.
            const auto third = chord.intervals[1];
            const auto fifth = chord.intervals[2];
            const auto seventh = chord.intervals[3];

            if (third == 3)
            {
                if (chord.count >= 4)
                    return fifth == 6 ? 9 : 8;

                return fifth == 6 ? 2 : 1;
            }

            if (chord.count >= 4)
                return seventh == 11 ? 6 : 7;

            return fifth == 8 ? 3 : 0;
        }

        // Keeps the chords after a removed slot in the key they were spelled for. A next slot with
        // its own change already ends the old one, so it is left alone.
        void passOnKeyChange (Progression& chain, int index) noexcept
        {
            const auto& from = chain.slots[(size_t) index];

            if (from.keyTo >= 0 && index + 1 < chain.count)
            {
                auto& next = chain.slots[(size_t) index + 1];

                if (next.keyTo < 0)
                {
                    next.keyTo = from.keyTo;
                    next.keyMode = from.keyMode;
                }
            }
        }
    }

    Slot respell (const Slot& slot, int fromKey, int fromMode, int toKey, int toMode) noexcept
    {
        if (slot.rest)
            return slot;

        const auto sounding = slot.chromatic ? qualityChord (fromKey + slot.rootSemi, slot.quality)
                                             : diatonicChord (fromKey, fromMode, slot.degree, slot.type);
        auto result = slot;

        // The bass is stored relative to the key: 7 above key 0 becomes 7 + 0 - 5 = 2 above key 5,
        // the same pitch.
        if (slot.bassSemi >= 0)
            result.bassSemi = pitchClass (slot.bassSemi + fromKey - toKey);

        if (findDiatonic (sounding, toKey, toMode, result.degree, result.type))
        {
            result.chromatic = false;
            return result;
        }

        // A chromatic slot already names its row. A diatonic chord has to be looked up, and one
        // that no row matches exactly is replaced by the nearest quality.
        auto quality = slot.chromatic ? slot.quality : qualityRowOf (sounding);

        if (quality < 0)
            quality = nearestQuality (sounding);

        result.chromatic = true;
        result.rootSemi = pitchClass (sounding.root - toKey);
        result.quality = quality;
        return result;
    }

    //==============================================================================
    void Progression::setKeyChange (int index, int key, int mode, int newKey, int newMode) noexcept
    {
        if (index < 0 || index >= count)
            return;

        // Taken before the slot is overwritten, because the loop needs the key in which the chords
        // are spelled now.
        const auto before = keyInForce (index, key, mode);
        const auto after = KeyInForce { pitchClass (newKey), clampMode (newMode) };

        // Stored relative to the chain's own key: with key 2 and new key 9 it is 7.
        slots[(size_t) index].keyTo = pitchClass (newKey - key);
        slots[(size_t) index].keyMode = after.mode;

        for (auto i = index; i < count; ++i)
        {
            auto& slot = slots[(size_t) i];

            // The slot at index has just received a change of its own; without i > index the loop
            // would stop before respelling anything.
            if (i > index && slot.keyTo >= 0)
                break;

            slot = respell (slot, before.key, before.mode, after.key, after.mode);
        }
    }

    void Progression::moveSlot (int source, int target) noexcept
    {
        if (source < 0 || source >= count)
            return;

        // Dropping a slot where it stands must not hand its key change to the next slot.
        if (target == source || target == source + 1)
            return;

        auto moved = slots[(size_t) source];
        // Hands the slot's key change to its successor, which is why the moved copy drops its own
        // below.
        removeSlot (source);

        moved.keyTo = -1;
        // The target was counted with the slot still in place: moving 1 to 4 inserts at 3, since
        // the removal shifted the later slots down.
        insertSlot (target > source ? target - 1 : target, moved);
    }

    void Progression::insertSlot (int index, const Slot& slot) noexcept
    {
        if (count >= capacity)
            return;

        const auto position = juce::jlimit (0, count, index);

        // Runs from the end so that each slot is copied before it is overwritten.
        for (auto i = count; i > position; --i)
            slots[(size_t) i] = slots[(size_t) i - 1];

        slots[(size_t) position] = slot;
        ++count;
    }

    void Progression::removeSlot (int index) noexcept
    {
        if (index < 0 || index >= count)
            return;

        // Must come before the shift, while the successor still stands at index + 1.
        passOnKeyChange (*this, index);

        for (auto i = index; i + 1 < count; ++i)
            slots[(size_t) i] = slots[(size_t) i + 1];

        --count;
    }

    int Progression::insertChords (int index, int key, int mode, std::span<const ChordPair> chords) noexcept
    {
        const auto n = (int) chords.size();

        // Checked before anything is changed, so a refusal leaves the chain as it was.
        if (n == 0 || index < 0 || index >= count || count + n > capacity)
            return -1;

        double shared = 1.0;
        auto position = index;

        if (count >= 2)
        {
            // The chain is treated as a loop: what precedes slot 0 is the last slot, and the new
            // chords then go to the end.
            const auto previous = index == 0 ? count - 1 : index - 1;
            auto& previousBars = slots[(size_t) previous].bars;

            if (previousBars >= halvableBars)
            {
                // The new chords take half of the previous slot, so the total length stays. A slot
                // of 2 bars keeps 1, and two chords get 0.5 each.
                shared = 0.5 * previousBars;
                previousBars -= shared;
                position = index == 0 ? count : index;
            }
            else
            {
                // Copied before the removal, because previousBars refers into the array that
                // removeSlot shifts.
                shared = previousBars;
                removeSlot (previous);
                // With index 3, slot 2 is gone and its place, 2, is free for the chords. With
                // index 1 the target has become slot 0, so they go to the end of the loop.
                position = index <= 1 ? count : index - 1;
            }
        }

        const auto inForce = keyInForce (position - 1, key, mode);

        for (int i = 0; i < n; ++i)
        {
            Slot slot;
            slot.chromatic = true;
            slot.rootSemi = pitchClass (chords[(size_t) i].root - inForce.key);
            slot.quality = chords[(size_t) i].quality;
            slot.bars = shared / n;

            // Respelling within one key keeps the pitch but turns the chromatic slot into a
            // diatonic one when the key contains the chord.
            insertSlot (juce::jlimit (0, count, position + i),
                        respell (slot, inForce.key, inForce.mode, inForce.key, inForce.mode));
        }

        return position;
    }

    int Progression::addApproach (int index, int key, int mode, int kind) noexcept
    {
        // A rest has no chord to lead to, so it is refused along with a bad index.
        if (index < 0 || index >= count || slots[(size_t) index].rest)
            return -1;

        const auto target = chordAt (index, key, mode);
        const auto r = target.root;
        const auto minorTarget = target.intervals[1] == 3;

        std::array<ChordPair, 2> chords {};
        size_t n = 2;

        // Roots are counted from the target's: for root 0, kind 1 gives 2 then 7, kind 2 gives 11,
        // and kind 3 gives 2 then 7. Only kind 1 looks at the target's third. Kind 0 and unknown
        // numbers take the default, a single chord on 7.
        switch (kind)
        {
            case 1:
                chords[0] = { pitchClass (r + 2), minorTarget ? 9 : 8 };
                chords[1] = { pitchClass (r + 7), minorTarget ? 13 : 7 };
                break;
            case 2:
                chords[0] = { pitchClass (r + 11), 10 };
                n = 1;
                break;
            case 3:
                chords[0] = { pitchClass (r + 2), 7 };
                chords[1] = { pitchClass (r + 7), 7 };
                break;
            default:
                chords[0] = { pitchClass (r + 7), 7 };
                n = 1;
                break;
        }

        return insertChords (index, key, mode, std::span<const ChordPair> (chords.data(), n));
    }
}
