/*
 * Times the chord decoder and the stages after it on beat chroma made directly, without any audio.
 * The song is built before each loop. The first benchmark times decoding alone; the second decodes
 * once up front and times the grid, the search for repeated parts and the building of chains from
 * that fixed result.
 */
#include <audiochords/audiochords.h>

#include <benchmark/benchmark.h>

namespace
{
    /** 240 s at 120 BPM: a four-chord loop with a little of every other pitch class, and a bass on the root. */
    struct LongSong
    {
        std::vector<audiochords::BeatChromaValues> treble, bass;
        std::vector<double> beatTimes;

        LongSong()
        {
            const int loop[] = { 0, 35, 46, 25 }; // C G Am F
            for (int beat = 0; beat < 480; ++beat)
            {
                // The chord changes every four beats and the loop repeats after 16: beat 17 gives
                // 17 / 4 = 4, and 4 % 4 = 0, the first chord again.
                const auto candidate = loop[(beat / 4) % 4];
                const auto root = audiochords::candidateRoot (candidate);
                audiochords::BeatChromaValues t {}, b {};
                // The background cycles through 0, 0.05 and 0.1 by beat and pitch class, so beats
                // of the same chord are not identical. Chord tones get 1.0 on top and stand out
                // clearly.
                for (size_t p = 0; p < 12; ++p)
                    t[p] = 0.05f * (float) ((beat + (int) p) % 3);
                const auto& shape = audiochords::chordTemplates()[(size_t) audiochords::candidateTemplate (candidate)];
                for (auto i : shape.intervals)
                    t[(size_t) ((root + i) % 12)] += 1.0f;
                b[(size_t) root] = 1.0f;
                treble.push_back (t);
                bass.push_back (b);
                beatTimes.push_back (0.5 * beat);
            }
            // One more time than there are beats: 481 entries for 480 beats, so the last beat,
            // which starts at 239.5 s, has an end.
            beatTimes.push_back (240.0);
        }
    };

    void decodeLongSong (benchmark::State& state)
    {
        const LongSong song;
        const auto candidates = audiochords::buildCandidates();
        const audiochords::ScoreContext score { candidates, song.treble, song.bass, audiochords::buildKeyMask (0, 0) };

        for (auto _ : state)
            benchmark::DoNotOptimize (audiochords::decodeChords (score, 0, 480, song.beatTimes, false, 0.0));
    }

    void gridAndPartsOfLongSong (benchmark::State& state)
    {
        const LongSong song;
        const auto candidates = audiochords::buildCandidates();
        const audiochords::ScoreContext score { candidates, song.treble, song.bass, audiochords::buildKeyMask (0, 0) };
        const auto decoded = audiochords::decodeChords (score, 0, 480, song.beatTimes, false, 0.0);
        const std::vector<double> keyScores (24, 0.0);

        for (auto _ : state)
        {
            const auto grid =
                audiochords::layBarGrid (decoded.path, decoded.phase, 480, song.treble, 0, song.beatTimes);
            // Searched anew in each iteration because the rotation below changes the loops in
            // place; reusing them would rotate loops that had already been rotated.
            auto parts = audiochords::searchRepeatedParts (grid, false, false, 0, 0, keyScores);
            for (auto& loop : parts.loops)
                audiochords::rotateToPhraseStart (loop, parts.key, parts.mode, true);
            benchmark::DoNotOptimize (audiochords::buildChains (parts.loops, parts.fallback, parts.key, parts.mode,
                                                                grid.phase, 0, song.beatTimes));
        }
    }
} // namespace

BENCHMARK (decodeLongSong)->Unit (benchmark::kMillisecond);
BENCHMARK (gridAndPartsOfLongSong)->Unit (benchmark::kMillisecond);
