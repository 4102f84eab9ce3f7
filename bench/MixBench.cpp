#include "RunningPlayHead.h"

#include <support/ProcessorInternals.h>

#include <engine/engine.h>
#include <state/state.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    void setParameter (ChordPlayerProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** The thread's CPU time in seconds: unlike the wall clock, it does not count the time other processes take
        the core away, so a busy machine does not change which row is picked.
    */
    double threadSeconds()
    {
       #if defined (CLOCK_THREAD_CPUTIME_ID)
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
       #else
        return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks());
       #endif
    }

    /** The synthesised instrument row whose voice costs the most, measured here on one held note of each row,
        rather than assumed: the presets' costs differ with their unison, filter, vibrato and drive.

        Each row's cost is the least thread CPU time of 9 runs of 100 blocks, timed after the note's first 200
        blocks (2.1 s: past every attack, glide and vibrato delay), since the benchmark's thousands of blocks are
        mostly the held note's steady cost; a decaying note that has died costs nothing. Rows within 10 % of the
        costliest count as equal and the lowest of them is taken, so that the pick does not flip between two rows
        of nearly the same cost from one run of the benchmark to the next.
    */
    int heaviestSynthesisedRow()
    {
        static const int heaviest = []
        {
            std::vector<std::pair<int, double>> costs;

            for (int row = 0; row < synth::instrumentCount; ++row)
            {
                if (synth::instruments[(size_t) row].isSampled())
                    continue;

                auto seconds = 1.0e9;
                for (int run = 0; run < 9; ++run)
                {
                    std::atomic<float> sound { (float) row };
                    synth::Synthesiser synthesiser;
                    synthesiser.addVoice (new synth::Voice (&sound, nullptr, 0));
                    synthesiser.setCurrentPlaybackSampleRate (sampleRate);
                    synthesiser.noteOn (1, 60, 0.8f);

                    juce::AudioBuffer<float> buffer (2, blockSize);
                    const juce::MidiBuffer none;
                    for (int block = 0; block < 200; ++block)
                        synthesiser.renderNextBlock (buffer, none, 0, blockSize);

                    const auto started = threadSeconds();
                    for (int block = 0; block < 100; ++block)
                        synthesiser.renderNextBlock (buffer, none, 0, blockSize);
                    seconds = std::min (seconds, threadSeconds() - started);
                }

                costs.emplace_back (row, seconds);
            }

            auto costliest = 0.0;
            for (const auto& c : costs)
                costliest = std::max (costliest, c.second);

            for (const auto& c : costs)
                if (c.second >= 0.9 * costliest)
                    return c.first;

            return 0;
        }();

        return heaviest;
    }

    /** Times whole blocks of the prepared processor; "budgetPercent" is the share of the block's real time on
        average, "worstBlockPercent" that of the slowest block in the thread's CPU time, "worstWallBlockPercent"
        that of the slowest by the wall clock, which also counts the times the system gave the core to another
        thread (on a shared machine that is most of it). Returns the loudest sample of all the blocks.
    */
    float timeBlocks (benchmark::State& state, ChordPlayerProcessor& processor, RunningPlayHead& playHead)
    {
        float peak = 0.0f;
        juce::int64 worstTicks = 0;
        auto worstSeconds = 0.0;

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);

        const auto started = juce::Time::getHighResolutionTicks();
        for (auto _ : state)
        {
            midi.clear();
            const auto blockStarted = juce::Time::getHighResolutionTicks();
            const auto cpuStarted = threadSeconds();
            processor.processBlock (buffer, midi);
            worstSeconds = std::max (worstSeconds, threadSeconds() - cpuStarted);
            worstTicks = juce::jmax (worstTicks, juce::Time::getHighResolutionTicks() - blockStarted);
            playHead.samplePosition += blockSize;
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            peak = juce::jmax (peak, buffer.getMagnitude (0, blockSize));
        }
        const auto elapsed = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);

        const auto iterations = (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
        state.counters["budgetPercent"] = elapsed / iterations / (blockSize / sampleRate) * 100.0;
        state.counters["worstBlockPercent"] = worstSeconds / (blockSize / sampleRate) * 100.0;
        state.counters["worstWallBlockPercent"] = juce::Time::highResolutionTicksToSeconds (worstTicks) / (blockSize / sampleRate) * 100.0;
        processor.setPlayHead (nullptr);
        return peak;
    }

    void prepare (ChordPlayerProcessor& processor, RunningPlayHead& playHead)
    {
        processor.setPlayHead (&playHead);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // The default song as a musician first hears it: default parameters, the default chain, the host playing.
    // The chord instrument's samples are awaited (its stand-in engine plays without them); a run without them, or
    // one that measured silence, is no measurement of the song and fails.
    void defaultSongBlock (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ChordPlayerProcessor processor;

        const auto sampled = internals (processor).sampleBank->waitFor (processor.soundRowFor (0), 30000);

        RunningPlayHead playHead;
        prepare (processor, playHead);
        const auto peak = timeBlocks (state, processor, playHead);

        if (! sampled)
            state.SkipWithError ("the chord instrument's samples were not loaded (build quorvelle_samples)");
        else if (peak < 1.0e-4f)
            state.SkipWithError ("the default song measured silence");
        else
            state.SetLabel ("sampled chords");
    }

    // The heaviest load: all 40 chord voices held on the costliest synthesised row, a held bass and melody note
    // on the same row, full reverb, the transport running. The notes are started on the synthesisers directly
    // and the chain is silent, so that no generated chord steals a held voice and the load stays at 40 voices.
    void worstCaseBlock (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto heaviestRow = heaviestSynthesisedRow();
        ChordPlayerProcessor processor;
        setParameter (processor, ParameterIds::chordSound, (float) heaviestRow);
        setParameter (processor, ParameterIds::melodySound, (float) heaviestRow);
        setParameter (processor, ParameterIds::bassSound, (float) heaviestRow + 1);
        setParameter (processor, ParameterIds::chordsOn, 0.0f);
        setParameter (processor, ParameterIds::reverb, 1.0f);

        RunningPlayHead playHead;
        prepare (processor, playHead);

        for (int i = 0; i < internals (processor).chordSynth.getNumVoices(); ++i)
            internals (processor).chordSynth.noteOn (5, 40 + i, 0.8f);

        internals (processor).bassSynth.noteOn (2, 36, 0.8f);
        internals (processor).melodySynth.noteOn (3, 76, 0.8f);

        timeBlocks (state, processor, playHead);

        int sounding = 0;
        for (int i = 0; i < internals (processor).chordSynth.getNumVoices(); ++i)
            sounding += internals (processor).chordSynth.getVoice (i)->isVoiceActive() ? 1 : 0;
        state.counters["chordVoices"] = sounding;
        state.SetLabel ("row " + std::to_string (heaviestRow));
    }
}

BENCHMARK (defaultSongBlock)->Unit (benchmark::kMicrosecond);
BENCHMARK (worstCaseBlock)->Unit (benchmark::kMicrosecond);
