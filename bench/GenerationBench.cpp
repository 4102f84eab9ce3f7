/*
 * Measures how much of a block's real time the processor spends generating MIDI. A play head at 48
 * kHz is advanced by one block after each call, so the processor meets a steadily moving song.
 * Besides the library's own timing, the loop is clocked by hand to report the share of the time
 * budget and the mean number of events per block.
 */
#include "RunningPlayHead.h"

#include <support/ProcessorInternals.h>

#include <engine/engine.h>
#include <state/state.h>

#include <benchmark/benchmark.h>

namespace
{
    // Takes the value in the parameter's own range and converts it to the 0 to 1 scale that the
    // setter expects. The id must exist, since the pointer is used directly.
    void setParameter (ChordPlayerProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** The built-in style whose chord and bass layers strike the most notes per quarter note. */
    int densestStyle()
    {
        const auto& styles = styles::builtInStyles();
        auto best = 0;
        auto bestDensity = 0.0;

        // A layer of 8 steps of half a beat holding 12 notes scores 12 / (8 * 0.5) = 3. Layers
        // played once or without steps count as 0, which also avoids dividing by zero.
        auto density = [] (const styles::Layer& layer)
        {
            if (layer.once || layer.steps.empty())
                return 0.0;

            size_t notes = 0;
            for (const auto& step : layer.steps)
                notes += step.notes.size();

            return (double) notes / ((double) layer.steps.size() * layer.stepBeats);
        };

        for (size_t i = 0; i < styles.size(); ++i)
        {
            const auto d = density (styles[i].chords) + density (styles[i].bass);
            // The strict comparison keeps the first style on a tie, and index 0 if no style scores
            // above zero.
            if (d > bestDensity)
            {
                bestDensity = d;
                best = (int) i;
            }
        }

        return best;
    }

    // The generation of chords and bass (MIDI only) as a share of the block's real time. Arguments: block size,
    // style (-1 for the densest one).
    void generateBlock (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto blockSize = (int) state.range (0);
        const auto style = state.range (1) < 0 ? densestStyle() : (int) state.range (1);

        ChordPlayerProcessor processor;
        setParameter (processor, ParameterIds::style, (float) style);
        setParameter (processor, ParameterIds::midiOut, 2.0f);
        setParameter (processor, ParameterIds::humanize, 0.3f);
        setParameter (processor, ParameterIds::humanizeVel, 0.3f);

        RunningPlayHead host;
        prepareAt48k (processor, host, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // Reserves room before the loop so that adding events is less likely to allocate during
        // the timing.
        midi.ensureSize (8192);
        std::int64_t events = 0;

        const auto started = juce::Time::getHighResolutionTicks();
        for (auto _ : state)
        {
            midi.clear();
            processor.processBlock (buffer, midi);
            events += internals (processor).generatedMidi.getNumEvents();
            // Without this step every block would cover the same stretch of the song.
            host.samplePosition += blockSize;
        }
        const auto elapsed = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);

        const auto iterations = (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
        // Mean time per block over the block's duration: 512 samples last 10.67 ms, so a mean of
        // 0.1 ms reports about 0.94%.
        state.counters["budgetPercent"] = elapsed / iterations / (blockSize / 48000.0) * 100.0;
        state.counters["eventsPerBlock"] = (double) events / iterations;
        state.SetLabel ("style " + std::to_string (style));
        // The play head was declared after the processor and is destroyed before it, so it is
        // detached first to leave no dangling pointer.
        processor.setPlayHead (nullptr);
    }
}

BENCHMARK (generateBlock)->Args ({ 64, 0 })->Args ({ 512, 0 })->Args ({ 64, -1 })->Args ({ 512, -1 });
