/*
 * Times building and dropping a processor and, separately, running its audio callback at several
 * block sizes. For the callback the processor is prepared once with a play head, which then moves
 * on by one block after each call, so the transport advances without gaps.
 */
#include "RunningPlayHead.h"

#include <engine/engine.h>

#include <benchmark/benchmark.h>

namespace
{
    // Hosts build and drop the processor while they scan plug-ins.
    void constructAndDestroy (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        for (auto _ : state)
        {
            // The pointer leaves scope within the iteration, so destruction is timed along with
            // construction.
            auto processor = std::make_unique<ChordPlayerProcessor>();
            benchmark::DoNotOptimize (processor.get());
        }
    }

    // The block's own work with no instruments; "budgetPercent" is the share of the block's real time it takes.
    void processBlock (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto blockSize = (int) state.range (0);

        ChordPlayerProcessor processor;
        RunningPlayHead playHead;
        prepareAt48k (processor, playHead, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);

        const auto started = juce::Time::getHighResolutionTicks();
        for (auto _ : state)
        {
            processor.processBlock (buffer, midi);
            playHead.samplePosition += blockSize;
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        const auto elapsed = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);

        // A block of 512 samples lasts 10.67 ms, so an average of 0.1 ms per call gives about 0.94
        // %.
        const auto blockSeconds = blockSize / 48000.0;
        const auto iterations = (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
        state.counters["budgetPercent"] = elapsed / iterations / blockSeconds * 100.0;
        // The play head is declared after the processor and is destroyed first, so it is detached
        // here while both still exist.
        processor.setPlayHead (nullptr);
    }
}

BENCHMARK (constructAndDestroy)->Unit (benchmark::kMillisecond);
BENCHMARK (processBlock)->Arg (64)->Arg (128)->Arg (512);
