#include <sound/sound.h>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** One voice's engine rendering a 512-sample block at 48 kHz, as the voices call it; range(0) = engine, range(1) = preset. */
    void synthEngineBlock (benchmark::State& state)
    {
        const auto engine = (int) state.range (0);
        const auto preset = (int) state.range (1);

        juce::Random random (1);
        synth::SynthEngine synthEngine;
        synthEngine.start (engine, { 57, 0.8f, 220.0f, sampleRate, preset }, random);

        float left[blockSize], right[blockSize];
        const auto began = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            synthEngine.render (left, right, blockSize);

            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
            benchmark::ClobberMemory();
        }

        // A block lasts 512 / 48000 s: this is the part of it that one voice takes on one core, in per cent.
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - began;
        state.counters["percentOfBlock"] = 100.0 * elapsed.count() / ((double) state.iterations() * blockSize / sampleRate);
    }

    /** The analog engine's block render, one voice of range(0)'s preset, as the voices call it. */
    void analogEngineBlock (benchmark::State& state)
    {
        const auto preset = (int) state.range (0);

        juce::Random random (1);
        synth::AnalogEngine engine;
        engine.start (synth::analogPresets[(size_t) preset], synth::isStereoAnalogPreset (preset), { 57, 0.8f, 220.0f, sampleRate, preset }, random);

        float left[blockSize], right[blockSize];
        std::int64_t counter = 1;
        const auto began = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            engine.render (left, right, blockSize, counter);
            counter += blockSize;
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
            benchmark::ClobberMemory();
        }

        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - began;
        state.counters["percentOfBlock"] = 100.0 * elapsed.count() / ((double) state.iterations() * blockSize / sampleRate);
    }

    /** The engine part of a worst case: 42 held notes of analog preset 7 (four pulses with PWM, a second
        oscillator, the sub, the filter and the drive), one block each. */
    void analogChordBlock (benchmark::State& state)
    {
        constexpr int voices = 42, preset = 7;
        juce::Random random (1);
        std::array<synth::AnalogEngine, voices> engines;
        for (int v = 0; v < voices; ++v)
        {
            const auto note = 40 + v;
            engines[(size_t) v].start (synth::analogPresets[preset], true,
                                       { note, 0.8f, (float) (440.0 * std::exp2 ((note - 69) / 12.0)), sampleRate, preset }, random);
        }

        float left[blockSize], right[blockSize];
        std::int64_t counter = 1;
        const auto began = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            for (auto& engine : engines)
            {
                engine.render (left, right, blockSize, counter);
                benchmark::DoNotOptimize (left);
                benchmark::DoNotOptimize (right);
                benchmark::ClobberMemory();
            }
            counter += blockSize;
        }

        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - began;
        state.counters["percentOfBlock"] = 100.0 * elapsed.count() / ((double) state.iterations() * blockSize / sampleRate);
    }
}

BENCHMARK (analogEngineBlock)->ArgName ("preset")->DenseRange (0, synth::numAnalogPresets - 1);
BENCHMARK (analogChordBlock);

BENCHMARK (synthEngineBlock)
    ->ArgNames ({ "engine", "preset" })
    ->Apply ([] (benchmark::internal::Benchmark* b)
             {
                 for (int engine = 0; engine <= 7; ++engine)
                     b->Args ({ engine, -1 });

                 // Every analog preset, to find the heaviest.
                 for (int preset = 0; preset < synth::numAnalogPresets; ++preset)
                     b->Args ({ 8, preset });

                 for (int preset = 0; preset < synth::numFmPresets; ++preset)
                     b->Args ({ 9, preset });
             });
