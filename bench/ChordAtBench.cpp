/*
 * Times resolving the chord of each slot in a chain filled to capacity, and turning those chords
 * into symbol text. Both benchmarks build the same chain before the loop and walk it from first
 * slot to last, starting from key 2 and mode 1.
 */
#include <theory/theory.h>

#include <benchmark/benchmark.h>

namespace
{
    /** A full chain of diatonic and chromatic slots with a key change every fifth slot. */
    theory::Progression fullChainWithKeyChanges()
    {
        theory::Progression chain;
        chain.count = theory::Progression::capacity;

        // The different moduli mix the slot kinds: slot 2 is chromatic with root (2 * 5) % 12 =
        // 10, while slot 4 has bass 8 and changes the key to 28 % 12 = 4.
        for (int i = 0; i < chain.count; ++i)
        {
            auto& slot = chain.slots[(size_t) i];
            slot.degree = (i * 3) % 7;
            slot.type = i % 5;
            slot.chromatic = i % 3 == 2;
            slot.rootSemi = (i * 5) % 12;
            slot.quality = (i * 7) % theory::numQualities;
            slot.bassSemi = i % 4 == 0 ? (i + 4) % 12 : -1;

            if (i % 5 == 4)
            {
                slot.keyTo = (i * 7) % 12;
                slot.keyMode = i % theory::numModes;
            }
        }

        return chain;
    }

    void chordAtFullChain (benchmark::State& state)
    {
        const auto chain = fullChainWithKeyChanges();

        for (auto _ : state)
        {
            for (int i = 0; i < chain.count; ++i)
            {
                auto chord = chain.chordAt (i, 2, 1);
                benchmark::DoNotOptimize (chord);
            }
        }

        // Counting slots rather than passes makes the reported rate chords per second.
        state.SetItemsProcessed (state.iterations() * chain.count);
    }

    void chordSymbolTextFullChain (benchmark::State& state)
    {
        const auto chain = fullChainWithKeyChanges();

        for (auto _ : state)
        {
            for (int i = 0; i < chain.count; ++i)
            {
                // The text depends on the key that holds at this slot, so it is looked up with the
                // same index and starting key as the chord.
                const auto inForce = chain.keyInForce (i, 2, 1);
                auto text = theory::chordSymbolText (chain.chordAt (i, 2, 1), inForce.key, inForce.mode);
                benchmark::DoNotOptimize (text);
            }
        }

        state.SetItemsProcessed (state.iterations() * chain.count);
    }
}

BENCHMARK (chordAtFullChain);
BENCHMARK (chordSymbolTextFullChain);
