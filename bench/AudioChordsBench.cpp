/*
 * Times the audio chord analysis stage by stage and as a whole, on synthetic songs rather than
 * recordings. The prepared songs hold the output of the early stages (front end, tempo, beats), so
 * a benchmark of a later stage starts from that stored output and times its own work alone. Each
 * benchmark takes its song length from the registration at the bottom, fetches the shared
 * read-only song before its loop, and passes the result to DoNotOptimize so the compiler can't
 * drop the call. The stereo file benchmark stands apart and makes its own 44.1 kHz signal.
 */
#include <audiochords/audiochords.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr double rate = 11025.0;

    /** A song-like signal: a click on every beat at 112 BPM over triads that change every bar. */
    std::vector<float> songLike (double seconds, double sampleRate = rate)
    {
        std::vector<float> samples ((size_t) (seconds * sampleRate), 0.0f);
        const double beat = 60.0 / 112.0;
        const int chords[4][3] = { { 60, 64, 67 }, { 65, 69, 72 }, { 67, 71, 74 }, { 57, 60, 64 } };
        const double twoPi = 2.0 * juce::MathConstants<double>::pi;

        for (size_t i = 0; i < samples.size(); ++i)
        {
            const double t = (double) i / sampleRate;
            // A bar lasts 4 * 60 / 112 = 2.143 s, so t = 5 s falls in bar 2 and picks the third
            // triad; bar % 4 then repeats the four triads to the end of the song.
            const auto bar = (int) (t / (4.0 * beat));
            const double sinceBeat = std::fmod (t, beat);

            // The click restarts at each beat because sinceBeat drops back to zero there. With a 4
            // ms decay constant it is down to exp (-5), under 1% of its level, after 20 ms. Its
            // peak of at most 0.4 plus three notes of 0.08 keeps the sum within 0.64, so nothing
            // clips.
            double value = 0.4 * std::exp (-sinceBeat / 0.004) * std::sin (twoPi * 1500.0 * sinceBeat);
            // Note 69 maps to 440 Hz and every 12 notes double the frequency, so note 60 gives
            // about 261.6 Hz. The phase uses the absolute time t, so a note shared by two
            // neighbouring triads runs on without a jump.
            for (const int note : chords[bar % 4])
                value += 0.08 * std::sin (twoPi * 440.0 * std::pow (2.0, (note - 69) / 12.0) * t);

            samples[i] = (float) value;
        }

        return samples;
    }

    struct Prepared
    {
        std::vector<float> samples;
        audiochords::FrontEnd front;
        audiochords::TempoChoice tempo;
        std::vector<double> beats;
    };

    // Returns a song that lives until the program ends, so callers may keep the reference. Both
    // lengths are built on the first call, whichever one is asked for, and any value other than 90
    // gets the 240 s song. Call it before the timed loop, or the first measurement includes all
    // this preparation.
    const Prepared& prepared (int seconds)
    {
        static const auto make = [] (int length)
        {
            Prepared p;
            p.samples = songLike (length);
            // The front end works on a copy, so p.samples remains the raw signal that the later
            // benchmarks feed in again.
            auto copy = p.samples;
            p.front = audiochords::runFrontEnd (copy, rate);
            p.tempo = audiochords::chooseTempo ({}, {}, p.front.onset, rate, p.front.chroma);

            // The beat tracker needs the lag and tempo chosen just above, so the tempo step has to
            // come first. The third argument below is the song's length in seconds, sampleCount /
            // rate.
            audiochords::BeatSources sources;
            sources.lag = p.tempo.lag;
            sources.resultTempo = p.tempo.tempo;
            p.beats = audiochords::trackBeats (p.front.onset, rate, p.front.sampleCount / rate, sources);
            return p;
        };

        static const Prepared ninety = make (90);
        static const Prepared long240 = make (240);
        return seconds == 90 ? ninety : long240;
    }

    void onsetEnvelope (benchmark::State& state)
    {
        const auto& p = prepared ((int) state.range (0));
        for (auto _ : state)
            benchmark::DoNotOptimize (audiochords::removeLocalMean (audiochords::rawOnsetFlux (p.samples), rate / 128.0));
    }

    void tuning (benchmark::State& state)
    {
        const auto& p = prepared ((int) state.range (0));
        for (auto _ : state)
            benchmark::DoNotOptimize (audiochords::tuningOffset (p.samples, rate));
    }

    void chroma (benchmark::State& state)
    {
        const auto& p = prepared ((int) state.range (0));
        // The note map depends on the tuning found during preparation. Building it here keeps its
        // cost out of the chroma timing.
        const auto map = audiochords::noteMap (rate, p.front.tuning);
        for (auto _ : state)
            benchmark::DoNotOptimize (audiochords::chromaFrames (p.samples, rate, map));
    }

    void tempo (benchmark::State& state)
    {
        const auto& p = prepared ((int) state.range (0));
        for (auto _ : state)
            benchmark::DoNotOptimize (audiochords::estimateTempo (p.front.onset, rate, p.front.chroma));
    }

    void beatTracking (benchmark::State& state)
    {
        const auto& p = prepared ((int) state.range (0));
        for (auto _ : state)
            benchmark::DoNotOptimize (audiochords::trackedBeatFrames (p.front.onset, p.tempo.lag));
    }

    void beatChroma (benchmark::State& state)
    {
        const auto& p = prepared ((int) state.range (0));
        for (auto _ : state)
            benchmark::DoNotOptimize (audiochords::beatChroma (p.beats, p.front.chroma));
    }

    void key (benchmark::State& state)
    {
        const auto& p = prepared ((int) state.range (0));
        for (auto _ : state)
        {
            // A new Result for each iteration means no run sees what the one before left behind;
            // its construction is part of the measured time.
            audiochords::Result result;
            benchmark::DoNotOptimize (audiochords::estimateKey (p.front.chroma, result));
        }
    }

    void wholeAnalysis (benchmark::State& state)
    {
        const auto& p = prepared ((int) state.range (0));
        for (auto _ : state)
            benchmark::DoNotOptimize (audiochords::analyseSamples (p.samples, rate, {}));
    }

    // The chord stages alone, on the beat chroma of the prepared song.
    void chordStages (benchmark::State& state)
    {
        const auto& p = prepared ((int) state.range (0));
        // Everything up to the loop is input for the chord stages and isn't timed. The 24 equal
        // key scores rank no entry above another.
        const auto chroma = audiochords::beatChroma (p.beats, p.front.chroma);
        const auto candidates = audiochords::buildCandidates();
        const audiochords::ScoreContext score { candidates, chroma.treble, chroma.bass,
                                                audiochords::buildKeyMask (0, 0) };
        const std::vector<double> keyScores (24, 0.0);

        for (auto _ : state)
        {
            // Each stage feeds the next: the decoded path and phase lay the bar grid, the grid
            // yields the repeated parts, and their loops become chains. The loops are rotated in
            // place before buildChains reads them, and only when the search did not fall back.
            const auto decoding = audiochords::decodeChords (score, chroma.first, chroma.activeCount(), p.beats,
                                                             false, 0.0);
            const auto grid = audiochords::layBarGrid (decoding.path, decoding.phase, chroma.activeCount(),
                                                       chroma.treble, chroma.first, p.beats);
            auto parts = audiochords::searchRepeatedParts (grid, false, false, 0, 0, keyScores);
            for (auto& loop : parts.loops)
                if (! parts.fallback)
                    audiochords::rotateToPhraseStart (loop, parts.key, parts.mode, true);
            benchmark::DoNotOptimize (audiochords::buildChains (parts.loops, parts.fallback, parts.key, parts.mode,
                                                                grid.phase, chroma.first, p.beats));
        }
    }

    // What a 3-minute stereo file at 44.1 kHz costs once decoded: the mix to mono, the reduction to 11,025 Hz by
    // averaging groups of four samples (the way the file job reduces the rate) and the whole analysis.
    void threeMinuteStereoFile (benchmark::State& state)
    {
        constexpr double fileRate = 44100.0;
        constexpr int factor = 4;
        // Both channels are static, so the 180 * 44100 = 7,938,000 samples per channel are made
        // once even if the library calls this function several times to settle its iteration
        // count.
        static const auto left = songLike (180.0, fileRate);
        static const auto right = [] {
            auto other = left;
            for (size_t i = 0; i < other.size(); ++i)
                other[i] *= 0.8f;
            return other;
        }();

        for (auto _ : state)
        {
            // Allocated inside the loop because the analysis call takes the vector by move, which
            // leaves nothing to reuse. The integer division drops an incomplete last group, so i *
            // factor + u stays within both channels; here it gives exactly 1,984,500 samples.
            std::vector<float> mono (left.size() / (size_t) factor);
            for (size_t i = 0; i < mono.size(); ++i)
            {
                float sum = 0.0f;
                for (size_t u = 0; u < (size_t) factor; ++u)
                    sum += 0.5f * (left[i * factor + u] + right[i * factor + u]);
                mono[i] = sum / (float) factor;
            }

            benchmark::DoNotOptimize (audiochords::analyseSamples (std::move (mono), fileRate / factor, {}));
        }
    }
}

// The argument is the song length in seconds that each function reads through state.range (0).
// Only 90 and 240 have a prepared song.
BENCHMARK (onsetEnvelope)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (tuning)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (chroma)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (tempo)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (beatTracking)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (beatChroma)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (key)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (chordStages)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (wholeAnalysis)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (threeMinuteStereoFile)->Unit (benchmark::kMillisecond);
