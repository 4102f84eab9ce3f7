#include <sound/sound.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace
{
    size_t storedBytes (const synth::SampledInstrument& instrument)
    {
        size_t bytes = sizeof (instrument);
        for (const auto& layer : instrument.entries)
            for (const auto& entry : layer)
                bytes += (entry.left.size() + entry.right.size()) * sizeof (std::int16_t);
        return bytes;
    }

    double peakResidentMegabytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return static_cast<double> (usage.ru_maxrss) / 1024.0;
    }

    // Loads sampled rows from the process's samples file, as the loader thread does.
    void loadRows (benchmark::State& state, bool allRows)
    {
        const auto& index = samples::index();
        if (! index.isOpen())
        {
            state.SkipWithError ("no Quorvelle.samples found beside the benchmark or in the search folders");
            return;
        }

        double megabytes = 0;
        for (auto _ : state)
        {
            size_t bytes = 0;
            for (int row = 0; row < (allRows ? synth::instrumentRowCount : 1); ++row)
            {
                if (const auto* layout = synth::sampledRow (row))
                {
                    auto instrument = synth::loadSampledInstrument (index, *layout, {});
                    bytes += storedBytes (*instrument);
                    benchmark::DoNotOptimize (instrument.get());
                }
            }
            megabytes = static_cast<double> (bytes) / (1024.0 * 1024.0);
        }

        state.counters["stored_MB"] = megabytes;
        state.counters["peak_RSS_MB"] = peakResidentMegabytes();
    }

    void loadGrandPiano (benchmark::State& state) { loadRows (state, false); }
    void loadAllSampledRows (benchmark::State& state) { loadRows (state, true); }
}

BENCHMARK (loadGrandPiano)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (loadAllSampledRows)->Unit (benchmark::kMillisecond)->Iterations (1);
