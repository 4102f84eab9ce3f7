/*
 * Times melody::compose on one fixed chain, first with settings that vary the rhythm mode, then
 * with a step pattern supplied by the caller. The chain, settings and patterns are built before
 * the timed loop, so only composing is measured. The size of the last result is reported beside
 * the time.
 */
#include <theory/theory.h>

#include <benchmark/benchmark.h>

namespace
{
    /** The longest ordinary chain: 32 slots of 4 bars, diatonic and chromatic, with a few rests and key changes. */
    theory::Progression longChain()
    {
        theory::Progression chain;
        chain.count = theory::Progression::capacity;

        for (int i = 0; i < chain.count; ++i)
        {
            auto& slot = chain.slots[(size_t) i];
            slot.bars = 4.0;
            slot.degree = (i * 3) % 7;
            slot.type = i % 5;
            slot.chromatic = i % 4 == 3;
            slot.rootSemi = (i * 5) % 12;
            slot.quality = (i * 7) % theory::numQualities;
            slot.rest = i % 11 == 10;

            // Slots 7, 15, 23 and 31 change key: slot 7 gets keyTo 49 % 12 = 1, slot 15 gets 105 %
            // 12 = 9.
            if (i % 8 == 7)
            {
                slot.keyTo = (i * 7) % 12;
                slot.keyMode = i % theory::numModes;
            }
        }

        return chain;
    }

    void composeLongChain (benchmark::State& state)
    {
        const auto chain = longChain();
        melody::Settings settings;
        settings.rhythmMode = (int) state.range (0);
        settings.intensity = 0.8f;
        settings.complexity = 0.6f;
        settings.lowNote = 55;
        settings.highNote = 88;

        std::vector<melody::Note> notes;

        for (auto _ : state)
        {
            melody::compose (notes, chain, settings);
            benchmark::DoNotOptimize (notes.data());
        }

        state.counters["notes"] = (double) notes.size();
    }

    void composeLongChainUserRhythm (benchmark::State& state)
    {
        const auto chain = longChain();
        std::vector<int> steps (64, 0), degrees (64, 99);
        std::vector<bool> accents (64, false);

        // Fills every third step, 22 of the 64. Steps 0, 12, 24 and so on are accented, and
        // multiples of 9 get their own degree: step 18 gets 18 % 7 = 4, while step 3 keeps 99.
        for (size_t i = 0; i < steps.size(); i += 3)
        {
            steps[i] = 2;
            accents[i] = i % 12 == 0;
            degrees[i] = i % 9 == 0 ? (int) (i % 7) : 99;
        }

        melody::Settings settings;
        // The settings take only addresses, so the three vectors must stay alive and unmoved until
        // the loop ends.
        settings.userSteps = &steps;
        settings.userAccents = &accents;
        settings.userDegrees = &degrees;

        std::vector<melody::Note> notes;

        for (auto _ : state)
        {
            melody::compose (notes, chain, settings);
            benchmark::DoNotOptimize (notes.data());
        }

        state.counters["notes"] = (double) notes.size();
    }
}

// DenseRange includes both ends, so rhythm modes 0 to 5 are six separate runs.
BENCHMARK (composeLongChain)->DenseRange (0, 5)->Unit (benchmark::kMicrosecond);
BENCHMARK (composeLongChainUserRhythm)->Unit (benchmark::kMicrosecond);
