#include <ui/notation/ScoreView.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

namespace
{
    using namespace notation;

    /** A 32-bar chain of one-bar chords with a melody in eighths, in fingerstyle. */
    ScoreSnapshot thirtyTwoBars (int scoreMode)
    {
        ScoreSnapshot snapshot;
        snapshot.timeSig = 1;
        snapshot.scoreMode = scoreMode;

        for (int i = 0; i < 32; ++i)
        {
            auto& slot = snapshot.chain.slots[(size_t) snapshot.chain.count++];
            slot.degree = (i * 3) % 7;
            slot.bars = 1.0;
        }

        snapshot.renderNotes = [] (std::vector<ShownNote>& out)
        {
            out.clear();

            for (int bar = 0; bar < 32; ++bar)
                for (int e = 0; e < 8; ++e)
                    out.push_back ({ bar + e / 8.0, bar + (e + 1) / 8.0, 67 + (bar + e) % 9, 0, 1 });
        };

        return snapshot;
    }

    /** The process's peak resident memory in megabytes (Linux), 0 where it cannot be read. */
    double peakResidentMb()
    {
        std::ifstream status ("/proc/self/status");
        std::string line;

        while (std::getline (status, line))
            if (line.rfind ("VmHWM:", 0) == 0)
                return std::stod (line.substr (6)) / 1024.0;

        return 0.0;
    }

    // The picture of the score files: the image is about 25 megapixels, RGB.
    void renderImageFingerstyle (benchmark::State& state)
    {
        static juce::ScopedJuceInitialiser_GUI interface;
        const auto snapshot = thirtyTwoBars (2);
        const auto before = peakResidentMb();

        for (auto _ : state)
        {
            auto image = ScoreView::renderImage (snapshot, "Pop");
            benchmark::DoNotOptimize (image);
            state.counters["pixels"] = (double) image.getWidth() * image.getHeight();
            state.counters["imageMb"] = (double) image.getWidth() * image.getHeight() * 3.0 / (1024.0 * 1024.0);
        }

        // Rises of the peak beyond what the process had reached before: the picture and its working memory.
        state.counters["peakRiseMb"] = peakResidentMb() - before;
    }

    BENCHMARK (renderImageFingerstyle)->Unit (benchmark::kMillisecond)->Iterations (3);

    // A repaint that only moves the play position: the layout and the arrangement are kept.
    void warmPaintWhilePlaying (benchmark::State& state)
    {
        static juce::ScopedJuceInitialiser_GUI interface;
        auto snapshot = thirtyTwoBars ((int) state.range (0));
        ScoreView view;
        view.setSize (1680, 600);
        view.setSnapshot (snapshot);
        juce::Image image (juce::Image::ARGB, 1680, 600, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        view.paint (g);
        double position = 0.0;

        for (auto _ : state)
        {
            position = std::fmod (position + 0.05, 32.0);
            snapshot.chainPosition = position;
            view.setSnapshot (snapshot);
            view.paint (g);
        }
    }

    BENCHMARK (warmPaintWhilePlaying)->Arg (0)->Arg (2)->Unit (benchmark::kMillisecond);
}
