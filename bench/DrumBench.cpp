#include <engine/engine.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
    // The mix's drum step with every one of the 48 voices sounding: each reads a long kit sound at 48 kHz.
    void drumVoicesBlock (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        constexpr int frames = 441000;

        auto kit = std::make_unique<drums::KitData>();
        juce::Random random (1);
        for (auto& layer : kit->sounds[1])
            for (auto& sound : layer)
            {
                sound.setSize (2, frames);
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < frames; ++i)
                        sound.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);
            }

        drums::DrumVoices voices {};
        drums::RoundRobins roundRobins {};
        juce::AudioBuffer<float> out (2, blockSize);

        auto fillPool = [&]
        {
            for (int i = 0; i < drums::voiceCount; ++i)
                drums::startDrumVoice (voices, roundRobins, *kit, 38, 40 + i, i);
        };

        fillPool();
        for (auto _ : state)
        {
            if (voices.back().sample == nullptr)
                fillPool();

            out.clear();
            drums::renderDrumVoices (voices, out, blockSize, 0.2f, 44100.0 / 48000.0);
            benchmark::DoNotOptimize (out.getReadPointer (0));
        }
    }

    struct CountingSink final : public DrumHitSink
    {
        int hits = 0;
        void hit (int, int velocity, double) noexcept override { hits += velocity > 0 ? 1 : 0; }
    };

    // The drummer's work in one block of 512 samples at 120 bpm and 48 kHz: choosing the groove from the
    // style's name and playing the window, with fills, crashes and humanize.
    void drummerBlock (benchmark::State& state)
    {
        const auto& style = styles::builtInStyles()[(size_t) state.range (0)];
        const auto window = 512.0 * 2.0 / 48000.0;

        DrumSettings settings;
        settings.complexity = 0.9f;
        settings.humanize = 0.3f;
        settings.humanizeVel = 0.3f;
        settings.chainBars = 4.0;

        juce::Random random (3);
        CountingSink sink;
        double position = 0.0;

        for (auto _ : state)
        {
            settings.groove = &drums::grooveToPlay (0, style, settings.barLength, settings.beatLength);
            drums::playDrums (settings, position, position + window, random, sink);
            position += window;
        }

        benchmark::DoNotOptimize (sink.hits);
        state.SetLabel (style.name.toStdString());
    }
}

BENCHMARK (drumVoicesBlock)->Arg (64)->Arg (512);
BENCHMARK (drummerBlock)->Arg (5)->Arg (60);   // "Pop 1" and "Deep House"
