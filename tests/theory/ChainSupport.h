/*
 * Builds slots and chains in one expression for the theory tests, and reduces chords and chains to
 * plain values they can compare. Each slot starts from the library's defaults, so a helper changes
 * only the fields it sets; chainOf then packs the slots in order.
 */
#pragma once

#include <theory/theory.h>

#include <gtest/gtest.h>

#include <initializer_list>

namespace theorytest
{
    inline theory::Slot diatonic (int degree, int type = 0, double bars = 1.0)
    {
        theory::Slot slot;
        slot.degree = degree;
        slot.type = type;
        slot.bars = bars;
        return slot;
    }

    inline theory::Slot chromatic (int rootSemi, int quality, double bars = 1.0)
    {
        theory::Slot slot;
        slot.chromatic = true;
        slot.rootSemi = rootSemi;
        slot.quality = quality;
        slot.bars = bars;
        return slot;
    }

    inline theory::Slot withKeyChange (theory::Slot slot, int keyTo, int keyMode)
    {
        slot.keyTo = keyTo;
        slot.keyMode = keyMode;
        return slot;
    }

    inline theory::Progression chainOf (std::initializer_list<theory::Slot> slots)
    {
        theory::Progression chain;

        /* count starts at 0 and is both write index and final length. It is not checked here, so
           the list must fit Progression::capacity. */
        for (const auto& slot : slots)
            chain.slots[(size_t) chain.count++] = slot;

        return chain;
    }

    /** The chord's sounding notes as text, e.g. "7:0 4 7 10/11", for readable comparisons. */
    inline std::string notesOf (const theory::Chord& chord)
    {
        juce::String text;
        text << chord.root << ":";

        for (int i = 0; i < chord.count; ++i)
            text << (i > 0 ? " " : "") << chord.intervals[i];

        /* A negative bass means no slash note. Zero is a real pitch class, so root 8 over bass 0
           reads "8:0 4 7/0". */
        if (chord.bass >= 0)
            text << "/" << chord.bass;

        return text.toStdString();
    }

    inline double totalBars (const theory::Progression& chain)
    {
        double total = 0;

        for (int i = 0; i < chain.count; ++i)
            total += chain.slots[(size_t) i].bars;

        return total;
    }
}
