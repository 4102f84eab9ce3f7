#include <ui/mainpanel/MainPanel.h>

#include <benchmark/benchmark.h>

namespace
{
    /** The interface needs the message manager; one for the whole benchmark program. */
    void initialiseInterface()
    {
        static juce::ScopedJuceInitialiser_GUI interface;
    }

    ChordPlayerProcessor& sharedProcessor()
    {
        static ChordPlayerProcessor processor;
        return processor;
    }

    // The panel is rebuilt on every language and skin change: its whole construction, layout included.
    void BM_MainPanelConstruction (benchmark::State& state)
    {
        initialiseInterface();
        auto& processor = sharedProcessor();
        skin::applySkin ((int) state.range (0));

        for (auto _ : state)
        {
            auto panel = std::make_unique<MainPanel> (processor);
            benchmark::DoNotOptimize (panel.get());
        }
    }

    // One full paint of the 1,680 × 860 canvas with every child, per skin.
    void BM_MainPanelFullPaint (benchmark::State& state)
    {
        initialiseInterface();
        auto& processor = sharedProcessor();
        skin::applySkin ((int) state.range (0));
        MainPanel panel (processor);
        panel.advanced = true;
        panel.folded = 0;
        panel.applyLayoutMode();
        juce::Image image (juce::Image::ARGB, 1680, 860, true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            panel.paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelAt (840, 430));
        }
    }
}

BENCHMARK (BM_MainPanelConstruction)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MainPanelFullPaint)->Arg (0)->Arg (1)->Arg (8)->Arg (9)->Arg (10)->Arg (11)->Unit (benchmark::kMillisecond);
