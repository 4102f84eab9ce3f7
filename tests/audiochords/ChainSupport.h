#pragma once

#include <theory/theory.h>

#include <initializer_list>

/** Small chains for the tests that compare an analysis's chain with the one expected. */
namespace chainsupport
{
    inline theory::Slot diatonic (int degree, double bars = 1.0)
    {
        theory::Slot slot;
        slot.degree = degree;
        slot.bars = bars;
        return slot;
    }

    inline theory::Progression chainOf (std::initializer_list<theory::Slot> slots)
    {
        theory::Progression chain;
        for (const auto& slot : slots)
            chain.slots[(size_t) chain.count++] = slot;
        return chain;
    }
}
