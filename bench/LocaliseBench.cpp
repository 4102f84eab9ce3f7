#include <localisation/localisation.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
    /** 200 interface texts spread over the whole Russian-to-English list. */
    std::vector<const char*> interfaceTexts()
    {
        const auto rows = russianToEnglishRows();
        std::vector<const char*> texts;
        for (size_t i = 0; i < 200; ++i)
            texts.push_back (rows[i * rows.size() / 200].key);
        return texts;
    }

    // What the views do while painting: 100,000 look-ups in one language (German, both stages).
    void localise100k (benchmark::State& state)
    {
        const auto texts = interfaceTexts();
        ScopedLanguageOverride german (3);
        localise (texts.front());

        for (auto _ : state)
        {
            for (int i = 0; i < 100000; ++i)
                benchmark::DoNotOptimize (localise (texts[(size_t) i % texts.size()]));
        }

        state.SetItemsProcessed (state.iterations() * 100000);
    }

    // The one-off cost of a table's first use: the Russian-to-English table (-1) and each language's.
    void buildTable (benchmark::State& state)
    {
        const auto language = (int) state.range (0);
        const auto rows = language < 0 ? russianToEnglishRows() : languageRows (language);

        for (auto _ : state)
            benchmark::DoNotOptimize (makeTranslationTable (rows));

        state.SetItemsProcessed (state.iterations() * (int64_t) rows.size());
    }
}

BENCHMARK (localise100k)->Unit (benchmark::kMillisecond);
BENCHMARK (buildTable)->Arg (-1)->DenseRange (2, 7)->Unit (benchmark::kMicrosecond);
