/*
 * Drives the score view without a window: tests hand it a snapshot of the chain and a clock value,
 * let it paint into a recording canvas and examine the recorded commands as text. An update
 * decides whether notes are rendered again and whether a repaint is due. The paint lays the score
 * out when an input of the layout has changed, so line counts, heights and the current layout are
 * read after a paint. The later tests cover slot edges, exported images and files, the balance of
 * lines and the snapshot taken from a processor.
 */
#include "ui/notation/ScoreView.h"

#include <state/state.h>

#include "state/ExternalTool.h"
#include "theory/ChainSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
    using namespace notation;
    using theorytest::chainOf;
    using theorytest::diatonic;

    /** Notes of a plain chord and bass per bar, standing in for the engine. */
    std::vector<ShownNote> blockNotes (const theory::Progression& chain)
    {
        std::vector<ShownNote> notes;
        double start = 0.0;

        for (int i = 0; i < chain.count; ++i)
        {
            const auto bars = chain.slots[(size_t) i].bars;

            // Notes last half a bar, so a one-bar slot gives two rounds of three chord notes and a
            // bass note. The 1e-9 keeps a rounding error in the length from adding a round past
            // the slot's end.
            for (double b = 0.0; b < bars - 1e-9; b += 0.5)
            {
                for (const auto pitch : { 60, 64, 67 })
                    notes.push_back ({ start + b, start + b + 0.5, pitch, 0, 0 });

                notes.push_back ({ start + b, start + b + 0.5, 48, 1, 0 });
            }

            start += bars;
        }

        return notes;
    }

    struct ScoreViewFixture : ::testing::Test
    {
        ScoreView view;
        ScoreSnapshot snapshot;
        int renders = 0;

        void setChain (const theory::Progression& chain)
        {
            snapshot.chain = chain;
            snapshot.timeSig = 1;
            // The chain is captured by value, so later edits of the snapshot do not reach the
            // notes; the counter is reached through the fixture, which has to outlive the
            // function.
            snapshot.renderNotes = [this, chain] (std::vector<ShownNote>& out)
            {
                ++renders;
                out = blockNotes (chain);
            };
        }

        std::vector<std::string> paintAt (std::uint32_t now)
        {
            // A new canvas per call keeps the commands of one paint apart from the next. The time
            // is an argument, so a test decides how much of it has passed since the last wheel
            // step.
            RecordingCanvas canvas;
            view.paintScore (canvas, now);
            return canvas.lines();
        }

        static theory::Progression bars (int count, double length = 1.0)
        {
            theory::Progression chain;

            for (int i = 0; i < count; ++i)
                chain.slots[(size_t) chain.count++] = diatonic (i % 7, 0, length);

            return chain;
        }
    };

    size_t countStarting (const std::vector<std::string>& lines, const std::string& prefix)
    {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        return (size_t) std::count_if (lines.begin(), lines.end(), [&] (const auto& l) { return l.rfind (prefix, 0) == 0; });
    }

    //==============================================================================
    TEST_F (ScoreViewFixture, UpdateRendersNotesEvery301MsAndRepaintsOnlyOnChange)
    {
        // Two intervals run side by side: notes are rendered again after some 300 ms, and a
        // repaint is due after 400 ms even without a change. A render that brings the same notes
        // is no change, so the call at 1301 returns false.
        setChain (bars (4));
        snapshot.nowMs = 1000;
        EXPECT_TRUE (view.update (snapshot));
        EXPECT_EQ (renders, 1);

        snapshot.nowMs = 1100;
        EXPECT_FALSE (view.update (snapshot)) << "nothing changed within 400 ms";
        EXPECT_EQ (renders, 1);

        snapshot.nowMs = 1301;
        EXPECT_FALSE (view.update (snapshot)) << "the same notes again";
        EXPECT_EQ (renders, 2);

        snapshot.nowMs = 1350;
        snapshot.chainPosition = 0.5;
        EXPECT_TRUE (view.update (snapshot)) << "the play position moved";

        snapshot.nowMs = 1360;
        snapshot.chordMask[0] = 1u << 12;
        EXPECT_TRUE (view.update (snapshot)) << "other notes sound";

        // The last repaint was granted at 1360, so 401 ms have passed.
        snapshot.nowMs = 1761;
        EXPECT_TRUE (view.update (snapshot)) << "at least every 400 ms";
    }

    TEST_F (ScoreViewFixture, ShowingTheViewRendersTheNotesAtOnce)
    {
        setChain (bars (4));
        snapshot.nowMs = 1000;
        view.update (snapshot);
        snapshot.nowMs = 1050;
        view.update (snapshot);
        EXPECT_EQ (renders, 1);

        // Hiding and showing drops the wait: the call at 1100 comes only 100 ms after the first
        // render, yet renders again.
        view.setVisible (false);
        view.setVisible (true);
        snapshot.nowMs = 1100;
        view.update (snapshot);
        EXPECT_EQ (renders, 2);
    }

    TEST_F (ScoreViewFixture, LayoutIsCachedByItsInputsNotByThePlayPosition)
    {
        setChain (bars (8));
        view.setSize (900, 600);
        snapshot.nowMs = 10;
        view.update (snapshot);
        paintAt (10);
        EXPECT_EQ (view.layoutBuilds(), 1);

        // The edit is made on a copy, so the later key change starts from the untouched snapshot
        // and is the only layout input that differs.
        view.setSnapshot ([&] { auto s = snapshot; s.chainPosition = 3.2; return s; }());
        paintAt (20);
        EXPECT_EQ (view.layoutBuilds(), 1) << "moving the play position only draws";

        view.setSize (901, 600);
        paintAt (30);
        EXPECT_EQ (view.layoutBuilds(), 2) << "one pixel wider lays the score out again";

        auto s = snapshot;
        s.key = 10;
        view.setSnapshot (s);
        paintAt (40);
        EXPECT_EQ (view.layoutBuilds(), 3);
    }

    TEST_F (ScoreViewFixture, EmptyChainShowsTheHintOnly)
    {
        setChain (theory::Progression());
        view.setSize (600, 300);
        const auto lines = paintAt (5);
        EXPECT_EQ (view.getContentHeight(), 0.0f);
        ASSERT_EQ (countStarting (lines, "text "), 1u);
        EXPECT_EQ (countStarting (lines, "glyph "), 0u);
        EXPECT_FALSE (view.wheelStep (-1.0f, 5)) << "the wheel goes to the parent";
    }

    TEST_F (ScoreViewFixture, WheelStepsByWholeLinesAndPausesFollowing)
    {
        setChain (bars (16));
        view.setSize (700, 260);
        view.update (snapshot);
        // The wheel moves by lines, which exist only once a paint has laid them out.
        paintAt (0);
        ASSERT_GT (view.lineCount(), 3);
        ASSERT_GT (view.getContentHeight(), 260.0f);

        // Small movements add up: -0.05 and -0.06 make -0.11, past the 0.1 that releases a step.
        // The first call returns true although nothing moves, which keeps the wheel event with
        // this view.
        EXPECT_TRUE (view.wheelStep (-0.05f, 100));
        EXPECT_EQ (view.getFirstLine(), 0) << "below 0.1 the movement only accumulates";
        EXPECT_TRUE (view.wheelStep (-0.06f, 100));
        EXPECT_EQ (view.getFirstLine(), 1);
        EXPECT_TRUE (view.wheelStep (1.0f, 100));
        EXPECT_TRUE (view.wheelStep (1.0f, 100));
        EXPECT_EQ (view.getFirstLine(), 0) << "clamped at the first line";

        // Playing in the last bar: the wheel step holds the view for 4 seconds, then it follows again.
        auto s = snapshot;
        s.chainPosition = 15.5;
        view.setSnapshot (s);
        paintAt (3000);
        EXPECT_EQ (view.getFirstLine(), 0);
        paintAt (4200);
        EXPECT_EQ (view.getFirstLine(), view.lineCount() - 1);
    }

    TEST_F (ScoreViewFixture, ShortScoreIsCentredAndFitsWithoutScrollBar)
    {
        setChain (bars (2));
        view.setSize (900, 600);
        view.update (snapshot);
        const auto lines = paintAt (0);
        ASSERT_EQ (view.lineCount(), 1);
        // With nothing to scroll the step is refused. The string searched for next is the scroll
        // bar's colour as the canvas records it.
        EXPECT_FALSE (view.wheelStep (-1.0f, 0));
        EXPECT_EQ (std::count_if (lines.begin(), lines.end(), [] (const auto& l) { return l.find ("598A8C93") != std::string::npos; }), 0)
            << "no scroll bar when the score fits";
    }

    //==============================================================================
    // The drawing of lines, on a layout narrow enough to break the 8 bars over several lines.
    struct LineDrawingFixture : ScoreViewFixture
    {
        void SetUp() override
        {
            auto chain = bars (8);
            chain.slots[2].bars = 2.0;      // bars 3-4: across the break after four bars at this width
            setChain (chain);
            // The height leaves room for all the lines, so the tests can count marks on each of
            // them without scrolling. The doubled slot makes nine bars out of eight slots.
            view.setSize (760, 2000);
            view.update (snapshot);
            paintAt (0);
        }

        // Refers to the view's cached layout, so the reference holds only until an input of the
        // layout changes; the tests below just repaint or move the play position.
        const ScoreLayoutResult& layout() { return *view.currentLayout(); }
    };

    TEST_F (LineDrawingFixture, TimeSignatureOnTheFirstLineOnlyClefsAndKeyOnEvery)
    {
        ASSERT_GE (layout().lines.size(), 2u);
        const auto& lines = layout().lines;

        const auto recorded = paintAt (0);
        // SMuFL puts the time signature digits at U+E080 to U+E089, so the shortened prefix
        // catches all ten.
        const auto timeDigits = std::count_if (recorded.begin(), recorded.end(), [] (const auto& l)
                                               { return l.rfind ("glyph U+E08", 0) == 0; });
        EXPECT_EQ (timeDigits, 4) << "4 over 4 on the treble and the bass staff of the first line";
        // In SMuFL U+E050 is the G clef, U+E062 the F clef and U+E000 the brace, so one of each is
        // due per line.
        EXPECT_EQ (countStarting (recorded, "glyph U+E050"), lines.size());
        EXPECT_EQ (countStarting (recorded, "glyph U+E062"), lines.size());
        EXPECT_EQ (countStarting (recorded, "glyph U+E000"), lines.size());
    }

    TEST_F (LineDrawingFixture, LastLineClosesWithRepeatSignOnBothStaves)
    {
        const auto recorded = paintAt (0);
        // Eight-step repeat dots, four of them: two per staff, all on the last line.
        const auto dots = std::count_if (recorded.begin(), recorded.end(), [] (const auto& l)
                                         { return l.rfind ("path", 0) == 0 && std::count (l.begin(), l.end(), 'Q') == 8; });
        EXPECT_EQ (dots, 4);

        // The view uses a staff space of 9 pixels and a right margin of 14, so a bar half a space
        // thick starts at 746 - 4.5 = 741.5. The text needs three decimals to match the recorded
        // form, and the space after it ends the number.
        const auto s = 9.0f;
        const auto right = 760.0f - 14.0f;
        char thick[64];
        std::snprintf (thick, sizeof (thick), "rect %.3f ", right - 0.5f * s);
        EXPECT_EQ (countStarting (recorded, thick), 1u) << "the thick bar at the right edge";
    }

    TEST_F (LineDrawingFixture, ChordAcrossALineBreakIsHighlightedOnBothLinesAndLabelledOnce)
    {
        const auto& lines = layout().lines;
        ASSERT_GE (lines.size(), 2u);
        // Counted from zero, the long slot covers bars 2 and 3. With bars 0 to 2 on the first line
        // the break falls inside it; a break elsewhere would make the two counts below
        // meaningless.
        ASSERT_EQ (lines[0].endBar, 3) << "the fixture wants the third slot (bars 3-4) across the first break";

        auto s = snapshot;
        s.chainPosition = 2.2;      // inside the two-bar slot
        view.setSnapshot (s);
        const auto recorded = paintAt (0);

        // The highlight is recorded with alpha 14 in front of the green 1F9D45, one rectangle on
        // each line the slot touches. The label is searched for by the green alone, whatever its
        // alpha.
        const auto highlights = std::count_if (recorded.begin(), recorded.end(), [] (const auto& l)
                                               { return l.rfind ("rect", 0) == 0 && l.find ("141F9D45") != std::string::npos; });
        EXPECT_EQ (highlights, 2);

        const auto name = snapshot.chain.chordName (2, 0, 0).toStdString();
        const auto labels = std::count_if (recorded.begin(), recorded.end(), [&] (const auto& l)
                                           { return l.rfind ("text", 0) == 0 && l.find (name) != std::string::npos
                                                    && l.find ("1F9D45") != std::string::npos; });
        EXPECT_EQ (labels, 1) << "green, and only where it starts";
    }

    TEST (ScoreSlotEdges, BarStartsUseBarLinesOthersSitBeforeTheColumn)
    {
        ScoreLayoutInput in;
        // The line holds the second and third bars, ticks 96 to 288. Bar lines and columns get
        // different x values, 100 against 110 and 200 against 210, so the result tells which of
        // them was used.
        in.ticks = { 96, 24, 384, 4 };
        ScoreLine line;
        line.firstBar = 1;
        line.endBar = 3;
        line.barX = { 100.0f, 200.0f, 300.0f };
        line.xStart = 100.0f;
        line.xEnd = 300.0f;
        line.anchors = { { 96, 110.0f }, { 144, 150.0f }, { 192, 210.0f }, { 288, 300.0f } };
        line.columns = { { 96, 110.0f }, { 144, 150.0f }, { 192, 210.0f } };

        EXPECT_FLOAT_EQ (slotEdgeX (in, line, 0, 10.0f), 100.0f) << "started before the line";
        EXPECT_FLOAT_EQ (slotEdgeX (in, line, 96, 10.0f), 100.0f);
        EXPECT_FLOAT_EQ (slotEdgeX (in, line, 192, 10.0f), 200.0f) << "a bar start inside the line";
        // Tick 144 lies inside a bar, so the edge comes from its column, moved left by 0.9 * 10 =
        // 9 pixels to 141.
        EXPECT_FLOAT_EQ (slotEdgeX (in, line, 144, 10.0f), 150.0f - 9.0f) << "0.9 notehead widths before the column";
    }

    //==============================================================================
    TEST (ScoreImage, SizesFollowTheLaidOutHeight)
    {
        ScoreSnapshot empty;
        // An empty chain still gets the least height of 120, so the picture is (120 + 44) * 3 =
        // 492 pixels high and 1400 * 3 = 4200 wide.
        const auto image = ScoreView::renderImage (empty, "Pop");
        EXPECT_EQ (image.getWidth(), 4200);
        EXPECT_EQ (image.getHeight(), 492);
        EXPECT_FALSE (image.hasAlphaChannel());

        ScoreSnapshot eight;
        eight.chain = ScoreViewFixture::bars (8);
        eight.timeSig = 1;
        eight.chainPosition = 3.5;          // playing: the picture still shows no marker
        const auto chain = eight.chain;
        eight.renderNotes = [chain] (std::vector<ShownNote>& out) { out = blockNotes (chain); };

        // A view in export mode at the unscaled width of 1400 supplies the content height from
        // which the size of the picture is worked out; it has to paint before that height is read.
        ScoreView probe;
        probe.exportMode = true;
        probe.setSnapshot (eight);
        probe.setSize (1400, 200);
        RecordingCanvas canvas;
        probe.paintScore (canvas, 0);
        const auto expected = std::max ((int) std::ceil (probe.getContentHeight()) + 8, 120);
        EXPECT_EQ (std::count_if (canvas.lines().begin(), canvas.lines().end(), [] (const auto& l)
                                  { return l.rfind ("path", 0) == 0 && l.find ("FF1F9D45") != std::string::npos; }), 0)
            << "no play marker in the export";

        const auto picture = ScoreView::renderImage (eight, "Pop");
        EXPECT_EQ (picture.getWidth(), 4200);
        EXPECT_EQ (picture.getHeight(), (int) std::lround ((expected + 44) * 3.0));
    }

    TEST (ScoreImage, ExportedFilesCarryTheScore)
    {
        ScoreSnapshot eight;
        eight.chain = ScoreViewFixture::bars (8);
        eight.timeSig = 1;
        const auto chain = eight.chain;
        eight.renderNotes = [chain] (std::vector<ShownNote>& out) { out = blockNotes (chain); };

        scoreexport::Sources sources;
        // The function owns its copy of the snapshot, so repeated calls draw the same picture.
        sources.renderImage = [eight] { return ScoreView::renderImage (eight, "Pop"); };
        const auto expected = sources.renderImage();

        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("score-export");
        folder.createDirectory();
        const auto png = folder.getChildFile ("score.png");
        const auto pdf = folder.getChildFile ("score.pdf");
        ASSERT_TRUE (scoreexport::exportScore (scoreexport::Format::png, png, sources));
        ASSERT_TRUE (scoreexport::exportScore (scoreexport::Format::pdf, pdf, sources));

        // For looking: QUORVELLE_SCORE_PNG_DIR keeps a copy of both files.
        if (const auto keep = juce::SystemStats::getEnvironmentVariable ("QUORVELLE_SCORE_PNG_DIR", {}); keep.isNotEmpty())
        {
            juce::File (keep).createDirectory();
            png.copyFileTo (juce::File (keep).getChildFile ("score-export.png"));
            pdf.copyFileTo (juce::File (keep).getChildFile ("score-export.pdf"));
        }

        // The system's interpreter carries the Debian packages (python3-pil); a python3 earlier on PATH may not.
        const juce::File systemPython ("/usr/bin/python3");
        const auto python = systemPython.existsAsFile() ? std::optional<juce::File> (systemPython) : statetest::findTool ("python3");

        if (python.has_value())
        {
            const auto run = statetest::runTool (*python, { "-c",
                "import sys\ntry:\n from PIL import Image\nexcept ImportError:\n print('nopil'); sys.exit(0)\n"
                "im = Image.open(sys.argv[1]); print(im.size[0], im.size[1], im.mode)", png.getFullPathName() });
            // The script prints nopil and ends normally when the imaging module is absent, so that
            // case skips the comparison instead of failing it.
            if (! run.output.contains ("nopil"))
                EXPECT_EQ (run.output.trim(), juce::String (expected.getWidth()) + " " + juce::String (expected.getHeight()) + " RGB");
        }

        if (const auto pdfinfo = statetest::findTool ("pdfinfo"))
        {
            const auto run = statetest::runTool (*pdfinfo, { pdf.getFullPathName() });
            // A4 on its side is 842 by 595 points. The page count is cut out between its label and
            // the end of the line, since a search for the digit 1 would also accept 10.
            EXPECT_TRUE (run.output.contains ("842 x 595 pts")) << run.output;
            EXPECT_TRUE (run.output.contains ("Pages:") && juce::StringArray::fromLines (run.output).joinIntoString ("|")
                             .fromFirstOccurrenceOf ("Pages:", false, false).upToFirstOccurrenceOf ("|", false, false).trim() == "1")
                << run.output;
        }

        if (const auto pdfimages = statetest::findTool ("pdfimages"))
        {
            const auto run = statetest::runTool (*pdfimages, { "-list", pdf.getFullPathName() });
            const auto rows = juce::StringArray::fromLines (run.output.trim());
            // The list has two heading rows, so three rows mean a single image. Runs of spaces
            // separate the columns, hence the removal of empty fields before field 3, the width,
            // is read.
            ASSERT_EQ (rows.size(), 3) << run.output;
            auto fields = juce::StringArray::fromTokens (rows[2], " ", {});
            fields.removeEmptyStrings();
            ASSERT_GE (fields.size(), 5);
            EXPECT_EQ (fields[3], "4200");
            EXPECT_TRUE (rows[2].contains ("jpeg"));
        }

        // The tool exits with 0 only when its check raises neither errors nor warnings.
        if (const auto qpdf = statetest::findTool ("qpdf"))
            EXPECT_EQ (statetest::runTool (*qpdf, { "--check", pdf.getFullPathName() }).exitCode, 0);
    }
}

namespace
{
    // Where even runs fit; a narrower first line (it carries the time signature) may keep uneven ones.
    TEST (ScoreLineBalance, LinesDifferByOneBarAtMost)
    {
        for (const auto width : { 500, 760, 900, 1100, 1400 })
        {
            for (const auto count : { 5, 7, 10, 16 })
            {
                ScoreSnapshot snapshot;
                snapshot.chain = ScoreViewFixture::bars (count);
                snapshot.timeSig = 1;
                const auto chain = snapshot.chain;
                snapshot.renderNotes = [chain] (std::vector<ShownNote>& out) { out = blockNotes (chain); };

                // A new view for each of the twenty combinations keeps an earlier layout from
                // being carried over.
                ScoreView view;
                view.setSnapshot (snapshot);
                view.setSize (width, 400);
                RecordingCanvas canvas;
                view.paintScore (canvas, 0);

                // The start values lie outside the bar counts used here, so the first line
                // replaces both.
                int shortest = 1000, longest = 0;

                for (const auto& line : view.currentLayout()->lines)
                {
                    shortest = std::min (shortest, line.endBar - line.firstBar);
                    longest = std::max (longest, line.endBar - line.firstBar);
                }

                EXPECT_LE (longest - shortest, 1) << count << " bars at " << width << " px";
            }
        }
    }
}

namespace
{
    TEST (ScoreSnapshotOfProcessor, ReadsTheChainParametersAndSwing)
    {
        ChordPlayerProcessor processor;
        processor.replaceProgression (ScoreViewFixture::bars (3));
        processor.scoreMode = 2;
        auto snapshot = takeScoreSnapshot (processor);
        EXPECT_EQ (snapshot.chain.count, 3);
        EXPECT_EQ (snapshot.scoreMode, 2);
        EXPECT_FALSE (snapshot.swing);

        std::vector<ShownNote> notes;
        snapshot.renderNotes (notes);
        EXPECT_FALSE (notes.empty());

        auto* swing = processor.parameters.getParameter (ParameterIds::swing);
        swing->setValueNotifyingHost (swing->convertTo0to1 (0.5f));
        // Swing is read when the snapshot is taken, so the parameter change shows only in a new
        // one.
        snapshot = takeScoreSnapshot (processor);
        EXPECT_TRUE (snapshot.swing);

        // The label sits on the first line only.
        snapshot.chain = ScoreViewFixture::bars (12);
        ScoreView view;
        view.setSnapshot (snapshot);
        view.setSize (700, 2000);
        RecordingCanvas canvas;
        view.paintScore (canvas, 0);
        // With a single line the count of one label would say nothing about the lines after the
        // first.
        ASSERT_GE (view.lineCount(), 2);
        EXPECT_EQ (std::count_if (canvas.lines().begin(), canvas.lines().end(), [] (const auto& l)
                                  { return l.rfind ("text", 0) == 0 && l.find ("Swing") != std::string::npos; }), 1);
    }
}
