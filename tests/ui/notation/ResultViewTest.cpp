/*
 * Drives a ResultView by hand: a test edits the snapshot, passes it to update with a made-up time
 * in milliseconds, and calls paint on an off-screen image. update decides whether the notes are
 * rendered again and returns whether a repaint is wanted; after paint, the key range and the arrow
 * areas for clicks can be read. So the order is update, paint, then click. The last test instead
 * fills a processor and reads it back as a snapshot.
 */
#include "../shell/ShellTestSupport.h"

#include <ui/notation/notation.h>

#include <gtest/gtest.h>

namespace
{
    // Each chord lasts one bar, so a chain of four chords is four bars long and play position 4.05
    // lies in pass 1.
    theory::Progression chainOf (std::initializer_list<int> degrees)
    {
        theory::Progression chain;

        for (int degree : degrees)
        {
            auto& slot = chain.slots[(size_t) chain.count++];
            slot.degree = degree;
            slot.bars = 1.0;
        }

        return chain;
    }

    /** A result view whose note renderer counts its calls and returns a fixed list. */
    struct ResultViewFixture : ::testing::Test
    {
        ResultViewFixture()
        {
            view.setSize (600, 400);
            // A test mimics an edit by changing rendered, which replaces the view's list at the
            // next render; positions keeps the position each call was given.
            view.renderNotes = [this] (std::vector<ShownNote>& list, double position)
            {
                ++renders;
                positions.push_back (position);
                list = rendered;
            };
            snapshot.chain = chainOf ({ 0, 3, 4, 5 });
        }

        void paint()
        {
            juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
            juce::Graphics g (image);
            view.paint (g);
        }

        ResultView view;
        notation::NotationSnapshot snapshot;
        std::vector<ShownNote> rendered { { 0.0, 1.0, 60, 0, 0 }, { 0.0, 1.0, 64, 0, 0 }, { 0.0, 1.0, 36, 1, 0 } };
        std::vector<double> positions;
        int renders = 0;
    };
}

TEST_F (ResultViewFixture, UpdateRendersWhenDueAndRepaintsOnlyOnChange)
{
    EXPECT_TRUE (view.update (snapshot, 1000));
    EXPECT_EQ (renders, 1);
    EXPECT_EQ (positions.back(), -1.0);        // stopped: the first pass
    EXPECT_EQ (view.shownNotes().size(), 3u);

    EXPECT_FALSE (view.update (snapshot, 1100)); // nothing changed, not yet due
    EXPECT_EQ (renders, 1);

    EXPECT_FALSE (view.update (snapshot, 1350)); // rendered again, the same notes: dropped, no repaint
    EXPECT_EQ (renders, 2);

    // 800 ms after the repaint at 1000. The notes are rendered here too, 450 ms after the last
    // render, and the next refresh interval starts from this point.
    EXPECT_TRUE (view.update (snapshot, 1800)); // the 400 ms repaint

    rendered.push_back ({ 1.0, 2.0, 65, 0, 1 });
    // 350 ms is past the 300 ms refresh but short of the 400 ms repaint, so the true answer comes
    // from the added note.
    EXPECT_TRUE (view.update (snapshot, 2150)); // an edit shows within the refresh interval
    EXPECT_EQ (view.shownNotes().size(), 4u);
}

TEST_F (ResultViewFixture, NewPassRendersAtOnceAtThePlayPosition)
{
    view.update (snapshot, 1000);
    snapshot.chainPosition = 3.9;
    snapshot.playPosition = 3.9;
    EXPECT_TRUE (view.update (snapshot, 1010)); // pass 0 begins (was -1)
    EXPECT_EQ (renders, 2);
    EXPECT_EQ (positions.back(), 3.9);

    // The chain position starts over while the play position runs on: 4.05 / 4 bars is pass 1,
    // rendered although only 30 ms have passed since the last render. The renderer receives the
    // running position.
    snapshot.chainPosition = 0.05;
    snapshot.playPosition = 4.05;
    view.update (snapshot, 1040);               // pass 1, 40 ms later
    EXPECT_EQ (renders, 3);
    EXPECT_EQ (positions.back(), 4.05);

    // The positions are unchanged and only 30 ms have passed, so the new bit alone asks for the
    // repaint, without a render.
    snapshot.sounding.chord[0] = 1;
    EXPECT_TRUE (view.update (snapshot, 1070)); // a change of the sounding notes repaints
    EXPECT_EQ (renders, 3);
}

TEST_F (ResultViewFixture, StaleNotesRenderTheFirstPassOnPaintAndPianoRangeFollowsNotes)
{
    view.update (snapshot, 1000);
    view.markStale();
    renders = 0;
    rendered = { { 0.0, 1.0, 60, 0, 0 }, { 0.0, 1.0, 64, 0, 0 } };
    paint();
    EXPECT_EQ (renders, 1);
    EXPECT_EQ (positions.back(), -1.0);
    EXPECT_EQ (view.lowestKey(), 36);
    EXPECT_EQ (view.highestKey(), 72);

    // No update has run since the notes were marked stale, so paint asks the renderer again; with
    // no notes the range falls back to 48 to 84.
    rendered.clear();
    paint();
    EXPECT_EQ (view.lowestKey(), 48);
    EXPECT_EQ (view.highestKey(), 84);

    rendered = { { 0.0, 1.0, 110, 0, 1 } };
    paint();
    EXPECT_EQ (view.highestKey(), 108);
}

TEST_F (ResultViewFixture, CardArrowsStepTheChoiceAndKeepInstrumentsApart)
{
    ChordPlayerProcessor processor;
    view.shapeChoice = [&] (const juce::String& key) { return cards::storedShapeChoice (processor, key); };
    view.onStepVariant = [&] (const juce::String& key, int count, bool next)
    {
        cards::stepShapeChoice (processor, key, count, next);
    };

    snapshot.chain = chainOf ({ 0 });
    snapshot.instrument = 1;
    view.update (snapshot, 1000);
    paint();
    ASSERT_EQ (view.arrowAreas().size(), 1u);
    // Copied, because a later paint rebuilds the areas and the last click below needs this one
    // after they are gone.
    const auto guitarHit = view.arrowAreas()[0];
    EXPECT_EQ (guitarHit.key, "0:-1,0,4,7");
    EXPECT_EQ (guitarHit.count, 10);
    // One chord on 600 × 400: a 170 × 231 card centred, its arrows on the variant row 24 above its bottom.
    EXPECT_EQ (guitarHit.prevArea, juce::Rectangle<float> (221.0f, 84.5f + 231.0f - 24.0f, 26.0f, 18.0f));
    // 385 - 26 - 6 = 353: the same 6 pixel margin as on the left, where the card starts at 215.
    EXPECT_EQ (guitarHit.nextArea, juce::Rectangle<float> (215.0f + 170.0f - 32.0f, 291.5f, 26.0f, 18.0f));

    view.mouseDown (shelltest::mouseEventAt (view, guitarHit.nextArea.getCentre()));
    EXPECT_EQ (processor.guitarShape ("0:-1,0,4,7"), 1);
    view.mouseDown (shelltest::mouseEventAt (view, guitarHit.prevArea.getCentre()));
    view.mouseDown (shelltest::mouseEventAt (view, guitarHit.prevArea.getCentre()));
    EXPECT_EQ (processor.guitarShape ("0:-1,0,4,7"), 9); // wraps to the last

    {
        const juce::ScopedLock scope (processor.guitarShapesLock);
        // With 10 shapes, 17 becomes 9 and one step on wraps to 0; stepping 17 without the clamp
        // would give 18 % 10 = 8.
        processor.guitarShapes["0:-1,0,4,7"] = 17;        // from a longer list: clamped, then stepped
    }

    view.mouseDown (shelltest::mouseEventAt (view, guitarHit.nextArea.getCentre()));
    EXPECT_EQ (processor.guitarShape ("0:-1,0,4,7"), 0);

    snapshot.instrument = 2;
    view.update (snapshot, 1100);
    paint();
    ASSERT_EQ (view.arrowAreas().size(), 1u);
    // The same chord under instrument 2 has its own key, with a "u:" prefix, so the two choices do
    // not overwrite each other.
    EXPECT_EQ (view.arrowAreas()[0].key, "u:0:-1,0,4,7");
    view.mouseDown (shelltest::mouseEventAt (view, view.arrowAreas()[0].nextArea.getCentre()));
    EXPECT_EQ (processor.guitarShape ("u:0:-1,0,4,7"), 1);
    EXPECT_EQ (processor.guitarShape ("0:-1,0,4,7"), 0);

    // The choice travels with the saved state.
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    ChordPlayerProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (restored.guitarShape ("u:0:-1,0,4,7"), 1);

    // An empty chain leaves no arrows: a click where one was changes nothing.
    snapshot.chain = {};
    view.update (snapshot, 1200);
    paint();
    EXPECT_TRUE (view.arrowAreas().empty());
    view.mouseDown (shelltest::mouseEventAt (view, guitarHit.nextArea.getCentre()));
    EXPECT_EQ (processor.guitarShape ("u:0:-1,0,4,7"), 1);
}

TEST_F (ResultViewFixture, ClicksOnPianoAndBassDoNothing)
{
    int steps = 0;
    view.onStepVariant = [&] (const juce::String&, int, bool) { ++steps; };
    snapshot.instrument = 1;
    view.update (snapshot, 1000);
    paint();
    ASSERT_FALSE (view.arrowAreas().empty());
    // A spot where instrument 1 has an arrow, clicked again below under instruments that must
    // ignore it.
    const auto at = view.arrowAreas()[0].nextArea.getCentre();

    for (int instrument : { 0, 3 })
    {
        snapshot.instrument = instrument;
        view.update (snapshot, 1100);
        paint();
        view.mouseDown (shelltest::mouseEventAt (view, at));
    }

    EXPECT_EQ (steps, 0);
}

TEST (NotationSnapshot, ReadsTheProcessor)
{
    ChordPlayerProcessor processor;
    processor.replaceProgression (chainOf ({ 0, 4 }));
    processor.resultInstrument = 3;
    processor.published.chainPosition = 1.5;
    processor.published.playPosition = 5.5;
    // Row 1 is the bass and row 2 the melody, and the second index is the mask word: bit 10 of
    // word 1 is note 74.
    processor.published.soundingNotes[1][0] = 1ull << 40;
    processor.published.soundingNotes[2][1] = 1ull << 10;
    processor.published.chordRoot = 7;

    const auto s = notation::readNotationSnapshot (processor);
    EXPECT_EQ (s.chain.count, 2);
    EXPECT_EQ (s.instrument, 3);
    EXPECT_EQ (s.chainPosition, 1.5);
    EXPECT_EQ (s.playPosition, 5.5);
    EXPECT_EQ (s.sounding.bass[0], 1ull << 40);
    EXPECT_EQ (s.sounding.melody[1], 1ull << 10);
    EXPECT_EQ (s.sounding.root, 7);
    // The test sets no ranges, so these are the values of a new processor.
    EXPECT_EQ (s.rangeValues[0][0], 31);
    EXPECT_EQ (s.rangeValues[1][1], 77);
    EXPECT_EQ (s.rangeValues[2][1], 84);
}
