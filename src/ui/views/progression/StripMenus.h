#pragma once

#include <theory/theory.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The strip's slot and group menus as data: built from a chain copy, applied later to the chain current at
    the moment of the choice. Every kind of item has an id range of its own. */
namespace stripmenu
{
    namespace ids
    {
        inline constexpr int type = 100;            // + type 0..4, or + quality 0..26 for a chromatic slot
        inline constexpr int degree = 200;          // + 0..6
        inline constexpr int inversion = 300;       // + 0..6
        inline constexpr int duration = 400;        // + row 0..9
        inline constexpr int moveLeft = 501, moveRight = 502, duplicate = 503, remove = 504, deselect = 505,
                             makeRest = 506, restAfter = 507;
        inline constexpr int bassAsChord = 600;     // 601 + k: bass k
        inline constexpr int beats = 700;           // + j, j = 1..2B with B at most 32
        inline constexpr int keyGrid = 1000;        // + 12m + k, m 0..8, k 0..11
        inline constexpr int removeKeyChange = 1200;
        inline constexpr int lift = 1300;           // 1301, 1302; 1311, 1312 with a dominant
        inline constexpr int approach = 1400;       // + kind 0..3
        inline constexpr int modulate = 1500;
        inline constexpr int namedTarget = 1600;    // + row of the target list
    }

    /** The five chord type names by slot type. */
    juce::StringArray chordTypeNames();

    /** The ten duration rows: length in bars and Russian label. */
    struct DurationRow
    {
        double bars;
        const char* label;
    };
    extern const DurationRow durationRows[10];

    /** A named key-change target. */
    struct Target
    {
        const char* name;
        int key;
        int mode;
    };

    /** What the slot menu keeps from its opening. */
    struct SlotContext
    {
        int index = 0;
        int key = 0, mode = 0;                  // the parameters "key" and "mode"
        int keyHere = 0, modeHere = 0;          // K, Mo: in force at the slot, its own change included
        int keyBefore = 0, modeBefore = 0;      // Kb, Mb: in force before the slot
        int beatsPerBar = 4;
        bool canModulate = false;
        float voiceLead = 0.0f;
    };

    SlotContext makeSlotContext (const theory::Progression& chain, int index, int key, int mode, int beatsPerBar,
                                 bool canModulate, float voiceLead);

    /** The named targets offered for a slot (the two tonic targets only for a chord with a minor or major
        third). */
    juce::Array<Target> namedTargets (const theory::Progression& chain, const SlotContext& context);

    juce::PopupMenu buildSlotMenu (const theory::Progression& chain, const SlotContext& context);

    /** What a slot menu choice did. */
    struct Outcome
    {
        bool edited = false;    // an edit ran (the slot existed)
        bool audition = false;  // slot index should be heard
        int selected = -1;      // the selected slot afterwards
    };

    /** Applies a slot menu choice other than "modulate" to the chain. */
    Outcome applySlotChoice (theory::Progression& chain, const SlotContext& context, int id);

    juce::PopupMenu buildGroupMenu (int selectedCount, int beatsPerBar);

    /** Applies a group menu edit (durations, beat lengths, rests, types, duplicates) to the selected slots
        (ascending). For 503 it returns the mask of the copies and sets firstCopy. */
    juce::uint32 applyGroupChoice (theory::Progression& chain, const juce::Array<int>& selected, int id,
                                   int beatsPerBar, int mode, int& firstCopy);

    /** Removes the given slots (ascending), from the highest down. */
    void removeSlots (theory::Progression& chain, const juce::Array<int>& selected);

    /** Makes the slot a rest of the same length. */
    void makeRest (theory::Slot& slot) noexcept;
}
