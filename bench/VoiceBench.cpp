/*
 * Measures what sixteen voices of one instrument row cost as a share of real time. A sampled row
 * first waits for its samples to load, outside the timing. The loop then feeds note events to the
 * synthesiser block by block, so the voices' state carries over from one iteration to the next,
 * and the elapsed time is divided by the length of the audio rendered.
 */
#include <sound/sound.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** Sixteen voices of one instrument row: a four-note chord struck every 24 blocks and let go after 20, so
        voices attack, hold and release as under the default song's chords. range(0) = the row (a sampled row plays
        the build's samples file).
    */
    void voicesBlock (benchmark::State& state)
    {
        const auto row = (int) state.range (0);
        synth::SampleBank bank (&samples::index());
        const auto sampled = synth::instruments[(size_t) row].isSampled();
        const int wanted = row;

        if (sampled)
        {
            bank.addProviders (&wanted, { [row] { return row; } });
            bank.startThread();

            // Polls for at most 3000 × 10 ms, about 30 s, so missing samples end in an error
            // instead of a hang.
            for (int i = 0; i < 3000 && bank.slot (row) == nullptr; ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));

            if (bank.slot (row) == nullptr)
            {
                state.SkipWithError ("the row's samples did not load (is the samples file built?)");
                return;
            }
        }

        // The voices keep pointers to this and to the bank, so both are declared before the
        // synthesiser and outlive it.
        std::atomic<float> sound { (float) row };
        synth::Synthesiser synthesiser;
        for (int v = 0; v < 16; ++v)
            synthesiser.addVoice (new synth::Voice (&sound, &bank, 0, v + 1));
        synthesiser.setCurrentPlaybackSampleRate (sampleRate);

        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        const int chords[3][4] = { { 48, 55, 64, 67 }, { 45, 52, 60, 64 }, { 41, 53, 57, 60 } };
        juce::int64 index = 0;

        const auto began = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            midi.clear();
            // A chord's number holds for 24 blocks, so the note-offs match the notes struck:
            // blocks 24 and 44 both pick chord 1.
            const auto chord = chords[(index / 24) % 3];
            if (index % 24 == 0)
                for (int k = 0; k < 4; ++k)
                    midi.addEvent (juce::MidiMessage::noteOn (1, chord[k], (juce::uint8) (70 + 10 * k)), 40 * k);
            if (index % 24 == 20)
                for (int k = 0; k < 4; ++k)
                    midi.addEvent (juce::MidiMessage::noteOff (1, chord[k]), 100);

            block.clear();
            synthesiser.renderNextBlock (block, midi, 0, blockSize);
            benchmark::DoNotOptimize (block.getReadPointer (0));
            benchmark::ClobberMemory();
            ++index;
        }

        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - began;
        // For example, 1000 blocks are 10.67 s of audio; rendering them in 0.1 s gives about 0.94.
        state.counters["percentOfBlock"] = 100.0 * elapsed.count() / ((double) state.iterations() * blockSize / sampleRate);
    }
}

// Grand piano (sampled), then synthesised rows: piano, pad, analog brass.
BENCHMARK (voicesBlock)->Arg (0)->Arg (17)->Arg (19)->Arg (27);
