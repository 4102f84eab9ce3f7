#include <engine/engine.h>

#include <benchmark/benchmark.h>

namespace
{
    // The result view renders one pass every 300 ms while playing. Worst case for the priming: the view asks
    // for a pass far ahead of where the audio block stands, so the generators are walked through every pass
    // that the cap allows before the shown one.
    void renderChainNotesPrimed (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto barsPerSlot = (double) state.range (0) / 32.0;

        ChordPlayerProcessor processor;
        theory::Progression chain;
        chain.count = theory::Progression::capacity;

        for (int i = 0; i < chain.count; ++i)
        {
            chain.slots[(size_t) i].degree = (i * 3) % 7;
            chain.slots[(size_t) i].type = i % 4 == 3 ? 3 : 0;
            chain.slots[(size_t) i].bars = barsPerSlot;
        }

        processor.replaceProgression (chain);
        processor.published.blockStartPosition = 0.0;
        processor.published.barOriginPpq = 0.0;
        processor.published.barOriginIndex = 0.0;

        const double passes = 40.0;
        std::vector<ShownNote> list;

        for (auto _ : state)
        {
            processor.renderChainNotes (list, 0, passes * (double) state.range (0) + 0.5);
            benchmark::DoNotOptimize (list.data());
        }

        state.counters["notes"] = (double) list.size();
    }
}

BENCHMARK (renderChainNotesPrimed)->ArgName ("bars")->Arg (32)->Arg (512)->Unit (benchmark::kMillisecond);
