#include <audiochords/audiochords.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr double rate = 11025.0;

    /** A song-like signal: a click on every beat at 112 BPM over triads that change every bar. */
    std::vector<float> songLike (double seconds)
    {
        std::vector<float> samples ((size_t) (seconds * rate), 0.0f);
        const double beat = 60.0 / 112.0;
        const int chords[4][3] = { { 60, 64, 67 }, { 65, 69, 72 }, { 67, 71, 74 }, { 57, 60, 64 } };
        const double twoPi = 2.0 * juce::MathConstants<double>::pi;

        for (size_t i = 0; i < samples.size(); ++i)
        {
            const double t = (double) i / rate;
            const auto bar = (int) (t / (4.0 * beat));
            const double sinceBeat = std::fmod (t, beat);

            double value = 0.4 * std::exp (-sinceBeat / 0.004) * std::sin (twoPi * 1500.0 * sinceBeat);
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

    const Prepared& prepared (int seconds)
    {
        static const auto make = [] (int length)
        {
            Prepared p;
            p.samples = songLike (length);
            auto copy = p.samples;
            p.front = audiochords::runFrontEnd (copy, rate);
            p.tempo = audiochords::chooseTempo ({}, {}, p.front.onset, rate, p.front.chroma);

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
            audiochords::Result result;
            benchmark::DoNotOptimize (audiochords::estimateKey (p.front.chroma, result));
        }
    }

    void wholeAnalysisSoFar (benchmark::State& state)
    {
        const auto& p = prepared ((int) state.range (0));
        for (auto _ : state)
            benchmark::DoNotOptimize (audiochords::analyseSamples (p.samples, rate, {}));
    }
}

BENCHMARK (onsetEnvelope)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (tuning)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (chroma)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (tempo)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (beatTracking)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (beatChroma)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (key)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
BENCHMARK (wholeAnalysisSoFar)->Arg (90)->Arg (240)->Unit (benchmark::kMillisecond);
