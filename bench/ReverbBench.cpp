#include <sound/sound.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <vector>

// The mix's room on a 512-sample stereo block of noise at 48 kHz (the default song's reverb 0.25), beside the
// framework's Freeverb it replaced; the room resting at level 0 once its tail has died; and both with their delay
// lines out of cache, as after a block's voices.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** Reads and writes a few megabytes, as a block's voices do, so the room's lines are no longer in cache. */
    void evictCaches()
    {
        static std::vector<float> other (1 << 20);
        for (size_t i = 0; i < other.size(); i += 16)
            other[i] += 1.0f;
        benchmark::DoNotOptimize (other.data());
    }

    template <typename Reverb, typename Parameters>
    void runBlocks (benchmark::State& state, float amount, bool cold = false)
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
            if (cold)
            {
                state.PauseTiming();
                evictCaches();
                state.ResumeTiming();
            }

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

    // As in a song: the voices have been through the caches since the room's last block.
    void roomReverbBlockAfterVoices (benchmark::State& state)
    {
        runBlocks<synth::RoomReverb, synth::RoomReverb::Parameters> (state, 0.25f, true);
    }

    void frameworkReverbBlockAfterVoices (benchmark::State& state)
    {
        runBlocks<juce::Reverb, juce::Reverb::Parameters> (state, 0.25f, true);
    }
}

BENCHMARK (roomReverbBlock)->Arg (25)->Arg (0)->Unit (benchmark::kMicrosecond);
BENCHMARK (frameworkReverbBlock)->Arg (25)->Arg (0)->Unit (benchmark::kMicrosecond);
BENCHMARK (roomReverbBlockAfterVoices)->Unit (benchmark::kMicrosecond);
BENCHMARK (frameworkReverbBlockAfterVoices)->Unit (benchmark::kMicrosecond);
