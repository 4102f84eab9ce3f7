/*
 * Times loading sampled instruments and drum kits from the samples file, and reports how much
 * memory the instruments take. The loads share one index, opened on first use and kept for the
 * rest of the program. Instrument runs add up the bytes of what they loaded and set this beside
 * the peak memory of the process.
 */
#include <sound/sound.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace
{
    /** The samples file as the program finds it, or as the build places it beside the standalone program. */
    const samples::Index& benchIndex()
    {
        static const samples::Index index = []
        {
            const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
            auto folders = samples::searchFolders (executable);
            // An executable at build/bench/program leads to build/Quorvelle_artefacts, where each
            // configuration folder may hold a Standalone folder. These are added after the
            // program's own search folders.
            const auto artefacts = executable.getParentDirectory().getParentDirectory().getChildFile ("Quorvelle_artefacts");
            for (const auto& config : artefacts.findChildFiles (juce::File::findDirectories, false))
                folders.add (config.getChildFile ("Standalone"));
            return samples::Index::openFirstValid (folders);
        }();
        return index;
    }

    size_t storedBytes (const synth::SampledInstrument& instrument)
    {
        // Each sample takes two bytes per channel: an entry with 48,000 samples on both left and
        // right adds 192,000 bytes.
        size_t bytes = sizeof (instrument);
        for (const auto& layer : instrument.entries)
            for (const auto& entry : layer)
                bytes += (entry.left.size() + entry.right.size()) * sizeof (std::int16_t);
        return bytes;
    }

    double peakResidentMegabytes()
    {
        // Linux gives ru_maxrss in kilobytes, hence the single division by 1024. It is a
        // high-water mark for the whole process and never falls, so it also includes whatever ran
        // earlier.
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return static_cast<double> (usage.ru_maxrss) / 1024.0;
    }

    // Loads sampled rows as the loader thread does; all rows are kept until the end, as the bank keeps them.
    void loadRows (benchmark::State& state, int rowCount)
    {
        const auto& index = benchIndex();
        if (! index.isOpen())
        {
            state.SkipWithError ("Quorvelle.samples not found (cmake --build build --target quorvelle_samples)");
            return;
        }

        double megabytes = 0;
        for (auto _ : state)
        {
            // Declared inside the loop, so an iteration's rows stay in memory together and are
            // freed before the next iteration starts.
            std::vector<std::unique_ptr<synth::SampledInstrument>> loaded;
            size_t bytes = 0;
            for (int row = 0; row < rowCount; ++row)
            {
                // A row without a sampled layout yields null and is passed over, so rowCount
                // limits the rows looked at, not the instruments loaded.
                if (const auto* layout = synth::sampledRow (row))
                {
                    loaded.push_back (synth::loadSampledInstrument (index, *layout, {}));
                    bytes += storedBytes (*loaded.back());
                }
            }
            megabytes = static_cast<double> (bytes) / (1024.0 * 1024.0);
            benchmark::DoNotOptimize (loaded.data());
        }

        state.counters["stored_MB"] = megabytes;
        state.counters["peak_RSS_MB"] = peakResidentMegabytes();
    }

    void loadGrandPiano (benchmark::State& state) { loadRows (state, 1); }
    void loadAllSampledRows (benchmark::State& state) { loadRows (state, synth::instrumentRowCount); }

    void loadDrumKit (benchmark::State& state)
    {
        const auto kit = static_cast<int> (state.range (0));
        // The returned owner lives only to the end of the statement, so letting go of the kit
        // falls within the timing.
        for (auto _ : state)
            benchmark::DoNotOptimize (drums::loadKit (benchIndex(), kit, {}).get());
    }
}

// Iteration counts are fixed, so the library does not repeat these loads to reach its minimum run
// time.
BENCHMARK (loadGrandPiano)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (loadAllSampledRows)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (loadDrumKit)->Arg (0)->Arg (2)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (2);
