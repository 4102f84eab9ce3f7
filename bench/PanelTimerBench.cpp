#include "RunningPlayHead.h"

#include <ui/mainpanel/MainPanel.h>

#include <benchmark/benchmark.h>

namespace
{
    // One tick of the panel with every duty due (the undo snapshot, the 32-tick listings, a rebuilt key hint, a
    // full strip repaint and the keyboard), while the default song plays.
    void BM_PanelTimerTickAllDuties (benchmark::State& state)
    {
        static juce::ScopedJuceInitialiser_GUI interface;
        ChordPlayerProcessor processor;
        RunningPlayHead host;
        prepareAt48k (processor, host, 512);
        processor.published.playing = true;

        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        MainPanel panel (processor);
        panel.setBounds (0, 0, 1680, 860);
        auto& timer = panel.panelTimer;
        juce::uint32 now = 0;
        timer.clock = [&now] { return now; };

        for (auto _ : state)
        {
            state.PauseTiming();
            processor.processBlock (audio, midi);
            host.samplePosition += 512;
            timer.tickCount = 31;
            timer.keyHintState = -1;
            timer.seenSelectedSlot = -9;
            now += 1033;
            state.ResumeTiming();

            timer.tick();
        }
    }
}

BENCHMARK (BM_PanelTimerTickAllDuties)->Unit (benchmark::kMicrosecond);
