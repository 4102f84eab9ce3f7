/*
 * Tests the cadence view: where its cards, tiles and plus boxes lie, which chords they stand for
 * and what a mouse release adds. The fixture supplies the view, its processor and the list
 * "added", which collects the slots the view hands to onAdd. Layout is computed by static
 * functions from width, height and place, and the same rectangles serve as click targets, so the
 * tests assume a view of 1120 by 284. Changing the key takes effect on the buttons and the table
 * once updateTonicButtons is called.
 */
#include "ChordSourceFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    using namespace sourcetest;

    struct CadenceFixture : ::testing::Test, SourceFixture<CadenceView>
    {
        void SetUp() override
        {
            // Sets the button captions and the major or minor table from the processor's key, so
            // every test starts from a view that matches it.
            view.updateTonicButtons();
        }

        juce::Point<float> plusCentre (int place)
        {
            return CadenceView::plusBounds (1120, 284, place).getCentre().toFloat();
        }
    };

    TEST_F (CadenceFixture, CardsFillFourColumnsRowByRow)
    {
        EXPECT_FALSE (view.kind);
        EXPECT_EQ (view.cadenceTable().size(), 14u);
        EXPECT_EQ (view.majorButton.getButtonText(), "C");
        EXPECT_EQ (view.minorButton.getButtonText(), "Am");

        // Card height 58.5 rounds half to even; row 1 starts at round (96.5) = 96.
        struct Card { int place; juce::Rectangle<int> bounds; };
        // Four columns of 274 with gaps of 8 fill 1120, so column 3 starts at 3 * 282 = 846. Below
        // the top 32, four rows with gaps of 6 share 252: (252 - 18) / 4 = 58.5, and rows start
        // 64.5 apart.
        for (const auto& c : { Card { 0, { 0, 32, 274, 58 } }, Card { 3, { 846, 32, 274, 58 } },
                               Card { 4, { 0, 96, 274, 58 } }, Card { 8, { 0, 161, 274, 58 } }, Card { 12, { 0, 226, 274, 58 } },   // round (225.5) = 226
                               Card { 13, { 282, 226, 274, 58 } } })
            EXPECT_EQ (CadenceView::cardBounds (1120, 284, c.place), c.bounds) << c.place;

        // The places 12 and 13 of the fourth row are the last: nothing to hit where a fifteenth card would be.
        theory::Slot slot;
        EXPECT_TRUE (chordAt (CadenceView::tileBounds (1120, 284, 13, 0).getCentre(), slot));
        EXPECT_FALSE (chordAt (CadenceView::tileBounds (1120, 284, 14, 0).getCentre(), slot));

        // Tiles sit 1 inside the card and repeat every 82, so the third ends 245 from the card's
        // left edge. The plus box starts at 252, and the two never overlap.
        EXPECT_EQ (CadenceView::tileBounds (1120, 284, 1, 2), juce::Rectangle<int> (282 + 1 + 2 * 82, 33, 80, 56));
        EXPECT_EQ (CadenceView::plusBounds (1120, 284, 0), juce::Rectangle<int> (252, 38, 20, 46));

        // triggerClick is delivered through the message loop, which has to run before the result
        // can be checked.
        view.minorButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_TRUE (view.kind);
        // The table holds indices into the full cadence list: 0 to 13 for major, 14 to 19 for
        // minor.
        EXPECT_EQ (view.cadenceTable(), (std::vector<int> { 14, 15, 16, 17, 18, 19 }));
        ASSERT_TRUE (chordAt (CadenceView::tileBounds (1120, 284, 0, 2).getCentre(), slot));
        EXPECT_EQ (slot.rootSemi, 9);   // resolves to A minor
        EXPECT_EQ (slot.quality, 1);
    }

    TEST_F (CadenceFixture, KeyChangeBringsBackTheKeysOwnTonic)
    {
        // A minor selects the minor table by itself, while the captions still name the pair C and
        // Am.
        setKey (processor, 9, 1);
        view.updateTonicButtons();
        EXPECT_TRUE (view.kind);
        EXPECT_EQ (view.majorButton.getButtonText(), "C");
        EXPECT_EQ (view.minorButton.getButtonText(), "Am");

        view.majorButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        view.updateTonicButtons();   // the same key: the click stays in force
        EXPECT_FALSE (view.kind);
        theory::Slot slot;
        ASSERT_TRUE (chordAt (CadenceView::tileBounds (1120, 284, 0, 2).getCentre(), slot));
        // Roots count in semitones from the key's tonic, not from C. The key is A, so the closing
        // C of the major cadence is 3.
        EXPECT_EQ (slot.rootSemi, 3);   // C above A

        setKey (processor, 3, 0);     // Eb major: flat names
        view.updateTonicButtons();
        EXPECT_FALSE (view.kind);
        EXPECT_EQ (view.majorButton.getButtonText(), "Eb");
        EXPECT_EQ (view.minorButton.getButtonText(), "Cm");
    }

    TEST_F (CadenceFixture, OutOfKeyDotsInCMajor)
    {
        // Pairs of cadence row and chord position, both from 0, that leave the C major scale. All
        // 42 chords are compared, so a missing dot fails as well as a surplus one. The failure
        // text counts from 1.
        const std::set<std::pair<int, int>> dotted { { 5, 0 }, { 9, 1 }, { 10, 0 }, { 11, 0 }, { 11, 1 },
                                                     { 12, 0 }, { 12, 1 }, { 13, 0 }, { 13, 1 } };
        const auto& table = CadenceView::cadences();
        for (int row = 0; row < 14; ++row)
            for (int j = 0; j < 3; ++j)
            {
                const auto slot = CadenceView::stepSlot (table[(size_t) row].steps[j], 0, 0, false);
                const auto chord = CadenceView::stepChord (slot, 0);
                EXPECT_EQ (CadenceView::leavesScale (chord, 0, 0), dotted.count ({ row, j }) == 1)
                    << "cadence " << row + 1 << " chord " << j + 1 << " " << theory::chordSymbol (chord, 0, 0);
            }
    }

    TEST_F (CadenceFixture, PedalPutsTheTonicUnderEveryOtherChord)
    {
        // Roots and basses are semitones above C, and a bass of -1 means none. With the pedal on,
        // 0 goes under the first two chords; the last is the tonic itself and gets no bass. With
        // it off, the basses come from the cadence table, such as 11 for the B in G/B.
        struct Case { int cadence; bool pedal; int roots[3]; int basses[3]; };
        const Case cases[] {
            { 0, true, { 5, 7, 0 }, { 0, 0, -1 } },     // F/C - G/C - C
            { 8, true, { 9, 7, 0 }, { 0, 0, -1 } },     // Am/C - G/C - C: the pedal replaces the table's B
            { 8, false, { 9, 7, 0 }, { -1, 11, -1 } },  // Am - G/B - C
            { 2, false, { 5, 7, 0 }, { 7, -1, -1 } },   // F/G - G7 - C
        };
        for (const auto& c : cases)
        {
            // Set without notification, so the release on the plus box has to pick up the state
            // with no click callback.
            view.pedalToggle.setToggleState (c.pedal, juce::dontSendNotification);
            // The list keeps growing across clicks, so it is emptied before the three chords of
            // the next case are counted.
            added.clear();
            view.mouseUp (eventAt (view, plusCentre (c.cadence)));
            ASSERT_EQ (added.size(), 3u) << c.cadence;
            for (int j = 0; j < 3; ++j)
            {
                EXPECT_TRUE (added[(size_t) j].chromatic);
                EXPECT_EQ (added[(size_t) j].rootSemi, c.roots[j]) << c.cadence << " " << j;
                EXPECT_EQ (added[(size_t) j].bassSemi, c.basses[j]) << c.cadence << " " << j;
            }
        }

        // The painted chord drops a bass that equals its root.
        theory::Slot slot;
        slot.chromatic = true;
        slot.bassSemi = 0;
        EXPECT_EQ (CadenceView::stepChord (slot, 0).bass, -1);
    }

    TEST_F (CadenceFixture, ReleaseOnPlusAddsOnlyWithoutMovement)
    {
        const auto plus = plusCentre (1);
        struct Move { float dx, dy; size_t added; };
        // The distance between press and release is rounded to a whole number, and up to 4 still
        // counts as a click. (3, 3.2) is 4.39 and rounds to 4, so three chords are added; (3, 3.8)
        // is 4.84, rounds to 5 and adds none.
        for (const auto& m : { Move { 0.0f, 0.0f, 3 }, Move { 4.0f, 0.0f, 3 }, Move { 3.0f, 3.2f, 3 },   // 4.39 -> 4
                               Move { 5.0f, 0.0f, 0 }, Move { 3.0f, 3.8f, 0 } })                       // 4.84 -> 5
        {
            added.clear();
            // The third argument is where the button went down; the release is on the plus box in
            // all cases, so only the movement differs.
            view.mouseUp (eventAt (view, plus, plus - juce::Point<float> (m.dx, m.dy)));
            EXPECT_EQ (added.size(), m.added) << m.dx << " " << m.dy;
        }

        // Off the box nothing; without a receiver nothing either.
        added.clear();
        const auto tile = CadenceView::tileBounds (1120, 284, 1, 1).getCentre().toFloat();
        view.mouseUp (eventAt (view, tile));
        EXPECT_TRUE (added.empty());
        // Calling an empty std::function throws, so the view must test onAdd before using it.
        view.onAdd = nullptr;
        view.mouseUp (eventAt (view, plus));

        // A double click on a tile appends that one chord.
        view.onAdd = [this] (const theory::Slot& s) { added.push_back (s); };
        // The last argument is the click count. The tile is the middle chord of the second card,
        // and that chord alone is added, not the whole cadence.
        view.mouseDoubleClick (eventAt (view, tile, tile, 2));
        ASSERT_EQ (added.size(), 1u);
        EXPECT_EQ (added[0].rootSemi, 7);
        EXPECT_EQ (added[0].quality, 7);
    }
}
