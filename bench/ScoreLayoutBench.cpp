/*
 * Times three stages of showing a piano score: laying out its lines, engraving the staves, and
 * painting what fits a 1680 by 600 image. Each benchmark builds the same score once from generated
 * chord and bass events, outside the timed loop. Engraving and painting read the layout stored in
 * that score, so their figures do not include the layout stage.
 */
#include <ui/notation/paint/paint.h>

#include <benchmark/benchmark.h>

namespace
{
    using namespace notation;

    /** A 32-bar grand staff in B flat: chords in eighths and sixteenths with ties, a triplet in every fourth
        bar, and a bass in half notes. */
    std::unique_ptr<PianoScore> thirtyTwoBarScore (const theory::Progression& chain, float width)
    {
        std::vector<ChordEvent> chords, bass;

        for (int bar = 0; bar < 32; ++bar)
        {
            // A bar is 96 ticks, so a quarter is 24, an eighth 12, a sixteenth 6 and a triplet
            // eighth 8.
            const auto t = bar * 96;
            // Roots run from 58 to 69: bar 0 starts on 58, bar 1 on 63, bar 5 on 59.
            const auto root = 58 + (bar * 5) % 12;
            const std::vector<int> triad { root, root + 4, root + 7 };
            chords.push_back ({ t, t + 18, triad });
            // Ticks 18 to 30 cross the beat at 24, which is what calls for a tie inside the bar.
            chords.push_back ({ t + 18, t + 30, triad });
            chords.push_back ({ t + 30, t + 36, { root + 12 } });
            chords.push_back ({ t + 36, t + 48, { root + 11 } });

            if (bar % 4 == 3)
            {
                chords.push_back ({ t + 48, t + 56, { root + 7 } });
                chords.push_back ({ t + 56, t + 64, { root + 9 } });
                chords.push_back ({ t + 64, t + 72, { root + 10 } });
            }
            else
            {
                chords.push_back ({ t + 48, t + 72, triad });
            }

            // This half note starts on the last beat and runs 24 ticks past the bar line, so it
            // overlaps the first chord of the next bar.
            chords.push_back ({ t + 72, t + 120, { root + 2, root + 5 } });
            bass.push_back ({ t, t + 48, { root - 24 } });
            bass.push_back ({ t + 48, t + 96, { root - 17 } });
        }

        PianoScoreSetup setup;
        // The setup takes the chain by address, so callers keep the chain in a local declared
        // before the score, which makes it outlive the score.
        setup.chain = &chain;
        setup.key = 10;
        setup.meter = scoreMeter (1, 0, 0);
        setup.width = width;
        setup.glyphs = &musicFontMetrics();
        return buildPianoScore (setup, chords, bass);
    }

    theory::Progression thirtyTwoBars()
    {
        theory::Progression chain;
        chain.count = 32;

        // Steps of three modulo seven visit all the degrees (0, 3, 6, 2, 5, 1, 4) before
        // repeating. Other slot fields keep their defaults.
        for (int i = 0; i < chain.count; ++i)
            chain.slots[(size_t) i].degree = (i * 3) % 7;

        return chain;
    }

    void scoreLayoutRebuild (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto chain = thirtyTwoBars();
        const auto score = thirtyTwoBarScore (chain, 1680.0f);

        // Only the layout is redone; the input derived from the events is reused unchanged.
        for (auto _ : state)
            benchmark::DoNotOptimize (layoutScore (score->layoutInput));
    }

    void engraveThirtyTwoBars (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto chain = thirtyTwoBars();
        const auto score = thirtyTwoBarScore (chain, 1680.0f);

        for (auto _ : state)
        {
            for (const auto& line : score->layout.lines)
            {
                // One context per line serves all its voices, placed at the line's own height plus
                // its staff offset.
                const auto context = lineStaffContext (score->layoutInput, line, line.y + line.staffOffset, false);

                for (const auto& voice : score->voices)
                {
                    // A fresh extent for each voice, so nothing measured for one carries over to
                    // the next.
                    Extent extent { 0.0f, 0.0f };
                    benchmark::DoNotOptimize (engraveStaff (context, lineItems (voice, line, score->ticks), voice.treble,
                                                            voice.voice, 0.0f, extent));
                }
            }
        }
    }

    void scoreWarmPaint (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto chain = thirtyTwoBars();
        const auto score = thirtyTwoBarScore (chain, 1680.0f);
        // The software image type keeps drawing on the CPU instead of using the platform's native
        // image.
        juce::Image image (juce::Image::ARGB, 1680, 600, true, juce::SoftwareImageType());

        const auto paint = [&]
        {
            juce::Graphics g (image);
            g.reduceClipRegion (0, 0, 1680, 600);
            // Covers the previous frame, so each paint starts from the same blank paper.
            g.fillAll (juce::Colour (paperColour));
            GraphicsCanvas canvas (g);
            Drawing drawing;

            // Lines starting at 600 or lower are skipped; one starting at 590 is still drawn and
            // cut by the clip. The drawing is rebuilt on each call, so its construction is timed
            // as well as its painting.
            for (const auto& line : score->layout.lines)
                if (line.y < 600.0f)
                    drawScoreLine (drawing, score->frame, line, line.y);

            paintDrawing (canvas, drawing);
        };

        paint();   // the glyph cache is warm from here on

        for (auto _ : state)
            paint();
    }
}

BENCHMARK (scoreLayoutRebuild)->Unit (benchmark::kMicrosecond);
BENCHMARK (engraveThirtyTwoBars)->Unit (benchmark::kMicrosecond);
BENCHMARK (scoreWarmPaint)->Unit (benchmark::kMillisecond);
