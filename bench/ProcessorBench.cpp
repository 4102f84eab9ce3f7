#include <engine/engine.h>

#include <benchmark/benchmark.h>

namespace
{
    void processBlock512 (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ChordPlayerProcessor processor;
        processor.prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (auto _ : state)
        {
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }
}

BENCHMARK (processBlock512);
BENCHMARK_MAIN();
