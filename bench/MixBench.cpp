#include "RunningPlayHead.h"

#include <support/ProcessorInternals.h>

#include <engine/engine.h>
#include <state/state.h>

#include <benchmark/benchmark.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    void setParameter (ChordPlayerProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** The instrument row of the analog engine whose preset costs the most per voice (preset 2). */
    constexpr int heaviestAnalogRow = 27;

    /** Times whole blocks of the prepared processor; "budgetPercent" is the share of the block's real time.
        Returns the loudest sample of all the blocks.
    */
    float timeBlocks (benchmark::State& state, ChordPlayerProcessor& processor, RunningPlayHead& playHead)
    {
        float peak = 0.0f;

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);

        const auto started = juce::Time::getHighResolutionTicks();
        for (auto _ : state)
        {
            midi.clear();
            processor.processBlock (buffer, midi);
            playHead.samplePosition += blockSize;
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            peak = juce::jmax (peak, buffer.getMagnitude (0, blockSize));
        }
        const auto elapsed = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);

        const auto iterations = (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
        state.counters["budgetPercent"] = elapsed / iterations / (blockSize / sampleRate) * 100.0;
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

    // The heaviest load: all 40 chord voices held on the heaviest analog preset, a held bass and melody note on
    // the same preset, full reverb, the transport running. The notes are started on the synthesisers directly
    // and the chain is silent, so that no generated chord steals a held voice and the load stays at 40 voices.
    void worstCaseBlock (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ChordPlayerProcessor processor;
        setParameter (processor, ParameterIds::chordSound, (float) heaviestAnalogRow);
        setParameter (processor, ParameterIds::melodySound, (float) heaviestAnalogRow);
        setParameter (processor, ParameterIds::bassSound, (float) heaviestAnalogRow + 1);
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
    }
}

BENCHMARK (defaultSongBlock)->Unit (benchmark::kMicrosecond);
BENCHMARK (worstCaseBlock)->Unit (benchmark::kMicrosecond);
