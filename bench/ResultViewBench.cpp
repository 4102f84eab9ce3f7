/*
 * Times repeated painting of a ResultView into an off-screen image. A processor holding a short
 * chain supplies the notes and shape choices through callbacks, and a snapshot taken from it is
 * adjusted by hand and given to the view once. Since nothing updates the view afterwards, each
 * timed paint draws the same state.
 */
#include <ui/notation/notation.h>
#include <ui/shell/Shell.h>

#include <benchmark/benchmark.h>

namespace
{
    theory::Progression benchChain (int slots)
    {
        theory::Progression chain;
        const int degrees[] { 0, 5, 3, 4 };

        for (int i = 0; i < slots; ++i)
        {
            // The count serves as the write index and grows with each slot, so slots must not
            // exceed the chain's capacity.
            auto& slot = chain.slots[(size_t) chain.count++];
            slot.degree = degrees[i % 4];
            slot.type = i % 3 == 2 ? 3 : 0;
            slot.bars = 1.0;
        }

        return chain;
    }

    // A warm paint of the result view at the panel's full size, playing part-way through an eight-chord chain:
    // the notes are rendered once, the shapes memoised; every iteration only draws. Argument: the instrument.
    void BM_ResultViewPaint (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        skin::applySkin (0);
        ChordPlayerProcessor processor;
        processor.replaceProgression (benchChain (8));
        processor.published.chainPosition = 2.4;
        processor.published.playPosition = 2.4;

        ResultView view;
        view.setSize (1680, 600);
        // Both callbacks hold the processor by reference; it is declared before the view and so
        // outlives it.
        view.renderNotes = [&processor] (std::vector<ShownNote>& list, double position)
        {
            processor.renderChainNotes (list, 0, position);
        };
        view.shapeChoice = [&processor] (const juce::String& key) { return cards::storedShapeChoice (processor, key); };

        auto snapshot = notation::readNotationSnapshot (processor);
        snapshot.instrument = (int) state.range (0);
        // Bits 55, 59 and 62 are the MIDI notes G, B and D, matching root 7 (55 % 12). The ull
        // suffix is needed because a plain int cannot be shifted that far.
        snapshot.sounding.chord[0] = (1ull << 55) | (1ull << 59) | (1ull << 62);
        snapshot.sounding.root = 7;
        view.update (snapshot, 1000);

        juce::Image image (juce::Image::ARGB, 1680, 600, true);

        {
            juce::Graphics warm (image);
            view.paint (warm);
        }

        for (auto _ : state)
        {
            juce::Graphics g (image);
            view.paint (g);
            benchmark::DoNotOptimize (image.getPixelAt (840, 300));
        }
    }

    BENCHMARK (BM_ResultViewPaint)->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Unit (benchmark::kMillisecond);
}
