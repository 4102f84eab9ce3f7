#include <sound/sound.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <vector>

// The mix's room on a 512-sample stereo block of noise at 48 kHz (the default song's reverb 0.25), beside the
// framework's Freeverb it replaced; and the room resting at level 0 once its tail has died.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    template <typename Reverb, typename Parameters>
    void runBlocks (benchmark::State& state, float amount)
    {
        Reverb reverb;
        Parameters p;
        p.roomSize = 0.72f;
        p.damping = 0.45f;
        p.wetLevel = 0.55f * amount;
        p.dryLevel = 1.0f - 0.35f * amount;
        p.width = 1.0f;
        p.freezeMode = 0.0f;
        reverb.setParameters (p);
        reverb.setSampleRate (sampleRate);

        juce::Random random (1);
        std::vector<float> noise ((size_t) blockSize * 2);
        for (auto& sample : noise)
            sample = 0.1f * (random.nextFloat() * 2.0f - 1.0f);

        juce::AudioBuffer<float> buffer (2, blockSize);
        for (auto _ : state)
        {
            buffer.copyFrom (0, 0, noise.data(), blockSize);
            buffer.copyFrom (1, 0, noise.data() + blockSize, blockSize);
            reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }

    void roomReverbBlock (benchmark::State& state)
    {
        runBlocks<synth::RoomReverb, synth::RoomReverb::Parameters> (state, (float) state.range (0) / 100.0f);
    }

    void frameworkReverbBlock (benchmark::State& state)
    {
        runBlocks<juce::Reverb, juce::Reverb::Parameters> (state, (float) state.range (0) / 100.0f);
    }
}

BENCHMARK (roomReverbBlock)->Arg (25)->Arg (0)->Unit (benchmark::kMicrosecond);
BENCHMARK (frameworkReverbBlock)->Arg (25)->Arg (0)->Unit (benchmark::kMicrosecond);
