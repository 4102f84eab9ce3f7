/*
 * Renders chord chains into piano scores with the real music font, checks how the lines divide,
 * and leaves PNG files to look at. A chain goes through the processor, which yields timed notes;
 * these are collected per part on a rhythm grid, built into a score and painted. One test checks
 * layout rules on sixteen-bar chains, the other compares the drawing commands of a fixed score
 * with a stored text. Only that text is compared, never the pixels.
 */
#include "ui/notation/paint/paint.h"

#include <engine/engine.h>
#include <state/state.h>

#include "theory/ChainSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using namespace notation;
    using theorytest::chainOf;
    using theorytest::diatonic;

    // Takes the value in the parameter's own units; the host notification expects 0 to 1, hence
    // the conversion.
    void setParameter (ChordPlayerProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    juce::Image paintScore (const PianoScore& score, int width)
    {
        // An image needs a positive height, so an empty score still gets one row of pixels.
        const auto height = juce::jmax (1, (int) std::ceil (score.layout.contentHeight));
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colour (paperColour));
        GraphicsCanvas canvas (g);
        paintDrawing (canvas, drawScore (score.frame, score.layout));
        return image;
    }

    juce::File writePng (const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("QUORVELLE_SCORE_PNG_DIR", {});
        const auto file = (folder.isNotEmpty() ? juce::File (folder) : juce::File::getSpecialLocation (juce::File::tempDirectory))
                              .getChildFile (name + ".png");
        file.getParentDirectory().createDirectory();
        // The output stream appends to a file that exists, so an older picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }

    //==============================================================================
    struct Rendered
    {
        std::unique_ptr<PianoScore> score;
        theory::Progression chain;
    };

    Rendered renderChain (int key, int mode, int timeSig, float width)
    {
        ChordPlayerProcessor processor;
        setParameter (processor, ParameterIds::key, (float) key);
        setParameter (processor, ParameterIds::mode, (float) mode);
        setParameter (processor, ParameterIds::timeSig, (float) timeSig);
        setParameter (processor, ParameterIds::autoMelody, 1.0f);

        Rendered r;
        // Three rows of four bars, then 1 + 0.5 + 0.5 + 2, make sixteen bars. The two half-bar
        // slots put one chord change in the middle of a bar.
        r.chain = chainOf ({ diatonic (0), diatonic (5), diatonic (3), diatonic (4, 3),
                             diatonic (0), diatonic (3), diatonic (1, 3), diatonic (4),
                             diatonic (5), diatonic (2), diatonic (3), diatonic (4, 3),
                             diatonic (0), diatonic (3, 0, 0.5), diatonic (4, 0, 0.5), diatonic (0, 0, 2.0) });
        processor.replaceProgression (r.chain);

        std::vector<ShownNote> notes;
        processor.renderChainNotes (notes, 1, -1.0);

        PianoScoreSetup setup;
        setup.chain = &r.chain;
        setup.key = key;
        setup.mode = mode;
        setup.meter = scoreMeter (timeSig, 0, 0);
        setup.width = width;
        setup.glyphs = &musicFontMetrics();

        // The grid must describe the same meter as the setup, or notes would be split at other bar
        // lines than the layout draws. In 6/8 it holds 72 ticks a bar and 16 * 72 = 1152 in all.
        RhythmGrid grid;
        grid.ticksPerBar = setup.meter.ticksPerBar;
        grid.beatTicks = setup.meter.beatTicks;
        grid.compound = setup.meter.compound;
        grid.totalTicks = scoreTicks (setup.meter, chainBars (r.chain)).totalTicks;

        r.score = buildPianoScore (setup, collectPartNotes (notes, 0, grid), collectPartNotes (notes, 1, grid));
        return r;
    }

    TEST (ScoreLayoutSnapshot, SixteenBarChainsFillTheWidthInWholeBars)
    {
        struct Case
        {
            const char* name;
            int key, mode, timeSig;
        };

        const Case cases[] = { { "score-c-major", 0, 0, 1 }, { "score-b-flat-major", 10, 0, 1 }, { "score-six-eight", 7, 0, 5 } };
        constexpr int width = 1200;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto rendered = renderChain (c.key, c.mode, c.timeSig, (float) width);
            const auto& score = *rendered.score;
            // With a single line the comparison of neighbours below would check nothing.
            ASSERT_GE (score.layout.lines.size(), 2u);
            EXPECT_EQ (score.ticks.bars, 16);
            EXPECT_EQ (score.layout.lines.front().firstBar, 0);
            EXPECT_EQ (score.layout.lines.back().endBar, score.ticks.bars);

            for (size_t i = 0; i < score.layout.lines.size(); ++i)
            {
                const auto& line = score.layout.lines[i];

                // A line takes up at the bar where the one before ended, so no bar is lost or
                // shown twice.
                if (i > 0)
                {
                    EXPECT_EQ (line.firstBar, score.layout.lines[i - 1].endBar);
                }

                EXPECT_TRUE (std::is_sorted (line.barX.begin(), line.barX.end()));
                // The right margin is 14 pixels, so at width 1200 no line may pass 1186.
                EXPECT_LE (line.xEnd, (float) width - 14.0f);
            }

            for (const auto& item : score.voices[0].items)
                EXPECT_LT (item.start, score.ticks.totalTicks);

            const auto png = writePng (paintScore (score, width), c.name);
            std::cout << "score image: " << png.getFullPathName() << std::endl;
        }
    }

    //==============================================================================
    // A small hand-made score with every kind of mark, laid out with the real font: the marks as text in staff
    // spaces, kept in tests/data/notation. QUORVELLE_UPDATE_SNAPSHOTS=1 rewrites the reference.
    TEST (ScoreLayoutSnapshot, HandMadeScoreMatchesItsTextReference)
    {
        const auto chain = chainOf ({ diatonic (0), diatonic (4, 3) });
        PianoScoreSetup setup;
        setup.chain = &chain;
        setup.key = 10;     // B flat major
        setup.meter = scoreMeter (1, 0, 0);
        setup.width = 900.0f;
        setup.glyphs = &musicFontMetrics();

        // Times are ticks, 24 to a quarter: 12 make an eighth, 8 a triplet eighth and 6 a
        // sixteenth. The chord from 72 to 120 crosses tick 96 and so needs a tie; the free ticks
        // from 120 to 144 and from 168 to 192 are left for rests.
        const std::vector<ChordEvent> chords {
            { 0, 24, { 58, 62, 65 } },          // B flat triad
            { 24, 36, { 66 } }, { 36, 48, { 65 } },     // G flat (a flat sixth) then F, beamed
            { 48, 56, { 62 } }, { 56, 64, { 63 } }, { 64, 72, { 64 } },     // a triplet, E natural
            { 72, 120, { 65, 69, 72 } },        // F7 chord tied over the bar line
            { 144, 150, { 77 } }, { 150, 156, { 76 } }, { 156, 168, { 74 } },
        };
        // Pitch 41 comes as two events, so the second bar has a note of its own.
        const std::vector<ChordEvent> bass { { 0, 48, { 46 } }, { 48, 96, { 41 } }, { 96, 192, { 41 } } };

        const auto score = buildPianoScore (setup, chords, bass);
        ASSERT_EQ (score->layout.lines.size(), 1u);

        // The recorder gets the staff-space size and the y of the staff inside the only line, so
        // the stored positions count from that staff in staff spaces, not in pixels from the top
        // of the image.
        const auto s = score->layoutInput.s;
        const auto& line = score->layout.lines[0];
        RecordingCanvas recorder (s, 0.0f, line.y + line.staffOffset);
        paintDrawing (recorder, drawScore (score->frame, score->layout));
        const auto actual = recorder.joined();

        const auto reference = juce::File (QUORVELLE_TEST_DATA).getChildFile ("notation/score-fixture.txt");

        // Rewriting comes before the reference is read, so one run with the variable set to 1
        // creates a missing file and then compares against it. Line feeds are forced so that the
        // text does not vary with the platform.
        if (juce::SystemStats::getEnvironmentVariable ("QUORVELLE_UPDATE_SNAPSHOTS", {}) == "1")
            reference.replaceWithText (actual, false, false, "\n");

        // The picture is written before the comparison, so a failing run leaves one to look at.
        const auto png = writePng (paintScore (*score, 900), "score-fixture");
        std::cout << "score image: " << png.getFullPathName() << std::endl;

        ASSERT_TRUE (reference.existsAsFile()) << "run with QUORVELLE_UPDATE_SNAPSHOTS=1 to write " << reference.getFullPathName();
        const auto expected = reference.loadFileAsString().toStdString();

        if (expected != actual)
        {
            // The drawn text is kept in the temp directory, where it can be compared with the
            // reference after the failure.
            const auto actualFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("score-fixture.actual.txt");
            actualFile.replaceWithText (actual, false, false, "\n");
            FAIL() << "the layout differs from " << reference.getFullPathName() << "; actual: " << actualFile.getFullPathName();
        }
    }
}
