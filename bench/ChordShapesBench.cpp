/*
 * Times the searches for guitar and ukulele chord shapes over a full list of chords. The "slash"
 * argument selects plain chords (0) or chords with another of their tones in the bass (1). The
 * list is built before the loop, so one iteration is a search of every chord in it.
 */
#include <ui/notation/guitar/Guitar.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
    /** Every root and quality, alone or (slash) over each of its own tones other than the root. */
    std::vector<theory::Chord> chords (bool slash)
    {
        std::vector<theory::Chord> list;

        for (int root = 0; root < 12; ++root)
        {
            for (int quality = 0; quality < theory::numQualities; ++quality)
            {
                const auto plain = theory::qualityChord (root, quality);

                if (! slash)
                {
                    list.push_back (plain);
                    continue;
                }

                // Starts at 1 because the first interval is the root, which would give the plain
                // chord again. A chord of n tones thus adds n - 1 entries.
                for (int i = 1; i < plain.count; ++i)
                {
                    auto chord = plain;
                    // The modulo keeps the bass a pitch class: root 10 with an interval of 4 gives
                    // 14, which wraps to 2.
                    chord.bass = (root + plain.intervals[i]) % 12;
                    list.push_back (chord);
                }
            }
        }

        return list;
    }

    // The searches without their memo: what the first paint of a chain of unseen chords costs.
    void guitarShapesCold (benchmark::State& state)
    {
        const auto list = chords (state.range (0) != 0);

        for (auto _ : state)
            for (const auto& chord : list)
                benchmark::DoNotOptimize (guitar::searchShape (chord));

        state.counters["chords"] = (double) list.size();
    }

    void guitarVariantsCold (benchmark::State& state)
    {
        const auto list = chords (state.range (0) != 0);

        // The variant search takes the found shape as input, so this time includes the shape
        // search; compare it with guitarShapesCold to see what the variants add.
        for (auto _ : state)
            for (const auto& chord : list)
                benchmark::DoNotOptimize (guitar::searchVariants (chord, guitar::searchShape (chord)));

        state.counters["chords"] = (double) list.size();
    }

    void ukuleleShapesCold (benchmark::State& state)
    {
        const auto list = chords (state.range (0) != 0);

        for (auto _ : state)
            for (const auto& chord : list)
                benchmark::DoNotOptimize (guitar::searchUkuleleVariants (chord, guitar::searchUkuleleShape (chord)));

        // The list differs in length between the two arguments, so divide the time by this counter
        // to compare the cost per chord.
        state.counters["chords"] = (double) list.size();
    }
}

BENCHMARK (guitarShapesCold)->ArgName ("slash")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (guitarVariantsCold)->ArgName ("slash")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (ukuleleShapesCold)->ArgName ("slash")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
