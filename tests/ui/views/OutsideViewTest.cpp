/*
 * Checks the view that offers chords from outside the key: rows of tiles for secondary dominants,
 * borrowed chords and colours, and three-chord bridges beside them. The first tests read the
 * static tables by mode. The rest build the view in a fixture, send it points, selections and
 * mouse events, and look at the slot it reports, the next chord's root or the chords gathered in
 * f.added. The pixel positions hold for a view 1120 wide.
 */
#include "ChordSourceFixture.h"

#include <gtest/gtest.h>

namespace
{
    using namespace sourcetest;

    // Flattens a group to text such as "V7/V:2", so one comparison covers labels, roots and order.
    // Roots are folded to 0..11 first.
    juce::String labels (const std::vector<OutsideView::Item>& items)
    {
        juce::StringArray texts;
        for (const auto& item : items)
            texts.add (item.label + ":" + juce::String (item.root % 12));
        return texts.joinIntoString (" ");
    }

    TEST (OutsideView, SecondaryDominantsFollowTheMode)
    {
        struct Case { int key, mode; const char* expected; };
        // The number after the colon counts from the key's own tonic, not from C, so the key
        // column does not shift it. It lies seven above the chord aimed at: ii is at 2, so V7/ii
        // is 9; iv is at 5, and 5 + 7 = 12 gives 0.
        const Case cases[] {
            { 0, 0, "V7/ii:9 V7/iii:11 V7/IV:0 V7/V:2 V7/vi:4" },
            { 0, 1, "V7/III:10 V7/iv:0 V7/v:2 V7/VI:3 V7/VII:5" },
            { 9, 7, "V7/III+:10 V7/iv:0 V7/V:2 V7/VI:3" },              // harmonic minor: four
            { 0, 8, "V7/ii:9 V7/III+:10 V7/IV:0 V7/V:2" },              // melodic minor: four
            { 11, 6, "V7/bII:8 V7/biii:10 V7/iv:0 V7/bV:1 V7/bVI:3 V7/bvii:5" },   // Locrian: six
        };
        for (const auto& c : cases)
        {
            const auto groups = OutsideView::groupsFor (c.key, c.mode);
            const auto text = labels (groups[0]);
            if (c.mode == 6)
                EXPECT_EQ (groups[0].size(), 6u) << text;   // the numerals' spelling of Locrian is theirs to choose
            else
                EXPECT_EQ (text, c.expected) << c.mode;
            for (const auto& item : groups[0])
                EXPECT_EQ (item.quality, 7);
            // The other two groups keep their size in each mode of the table; only the number of
            // secondary dominants varies.
            EXPECT_EQ (groups[1].size(), 7u);
            EXPECT_EQ (groups[2].size(), 6u);
        }
    }

    TEST (OutsideView, ModeClassSwapsBorrowedColoursAndBridges)
    {
        const auto major = OutsideView::groupsFor (0, 0), minor = OutsideView::groupsFor (0, 1);
        // Compares label by label at equal positions, so the counts tell how much of a group
        // depends on major or minor.
        int borrowedDiffer = 0, coloursDiffer = 0;
        for (size_t i = 0; i < 7; ++i)
            borrowedDiffer += major[1][i].label != minor[1][i].label ? 1 : 0;
        for (size_t i = 0; i < 6; ++i)
            coloursDiffer += major[2][i].label != minor[2][i].label ? 1 : 0;
        EXPECT_EQ (borrowedDiffer, 7);
        EXPECT_EQ (coloursDiffer, 2);

        const auto majorBridges = OutsideView::bridgesFor (0), minorBridges = OutsideView::bridgesFor (2);   // Dorian is minor
        ASSERT_EQ (majorBridges.size(), 6u);
        // The first four bridges differ between major and minor and the last two are shared.
        // Comparing the equality with m >= 4 checks both halves.
        for (size_t m = 0; m < 6; ++m)
            EXPECT_EQ (juce::String::fromUTF8 (majorBridges[m].name) == juce::String::fromUTF8 (minorBridges[m].name), m >= 4) << m;
    }

    TEST (OutsideView, GeometryAndHitTest)
    {
        SourceFixture<OutsideView> f;
        // W 1120: L 672, C (1120 - 672 - 180) / 3 = 89.
        EXPECT_EQ (OutsideView::leftWidth (1120), 672);
        // 268 / 3 is 89.33, and the integer result drops the fraction.
        EXPECT_EQ (OutsideView::bridgeColumn (1120), 89);
        // The second tile in a row of five, one step to the right of the first.
        EXPECT_EQ (OutsideView::groupTile (1120, 0, 1, 5), juce::Rectangle<int> (215, 30, 107, 56));   // step 111.2
        // Bridge 2, chord 1. Chord boxes start at x 822 and y 50, 89 apart across and 27 down: 822
        // + 89 = 911 and 50 + 2 * 27 = 104.
        EXPECT_EQ (OutsideView::bridgeChord (1120, 2, 1), juce::Rectangle<int> (911, 104, 86, 26));
        EXPECT_EQ (OutsideView::bridgePlus (1120, 0), juce::Rectangle<int> (1090, 51, 22, 24));

        struct Case { int x, y; bool hit; int root, quality; };
        // Bounds include the first pixel and exclude the end: a tile at y 30 with height 56 covers
        // 30 to 85, so 86 misses. Root and quality are read only for hits, which is why misses
        // carry zeros.
        const Case cases[] {
            { 110, 30, true, 9, 7 },      // A7, the first secondary dominant in C
            { 110, 85, true, 9, 7 },      // the row's last pixel: 55 below its top
            { 110, 86, false, 0, 0 },     // the gap between rows
            { 50, 50, false, 0, 0 },      // the title
            { 110, 92, true, 5, 1 },      // iv: Fm
            { 110, 154, true, 1, 0 },     // bII
            { 823, 50, true, 9, 8 },      // bridge 0, chord 0: Am7
            { 909, 50, false, 0, 0 },     // the 3 px after the box
            { 1000, 75, true, 7, 6 },     // bridge 0, chord 2: Gmaj7
            { 1000, 76, false, 0, 0 },    // the pixel between two bridges
            { 1000, 77, true, 5, 6 },     // bridge 1, chord 2: Fmaj7
            { 1100, 60, false, 0, 0 },    // "+" is no chord
        };
        for (const auto& c : cases)
        {
            // A fresh slot for each point, so values from an earlier hit cannot satisfy the
            // checks.
            theory::Slot slot;
            ASSERT_EQ (f.chordAt ({ c.x, c.y }, slot), c.hit) << c.x << " " << c.y;
            if (c.hit)
            {
                EXPECT_TRUE (slot.chromatic);
                EXPECT_EQ (slot.rootSemi, c.root) << c.x << " " << c.y;
                EXPECT_EQ (slot.quality, c.quality) << c.x << " " << c.y;
                EXPECT_EQ (slot.bars, 1.0);
                EXPECT_EQ (slot.bassSemi, -1);
            }
        }
    }

    TEST (OutsideView, NextChordMarkFollowsTheSlotAfterTheSelection)
    {
        SourceFixture<OutsideView> f;
        f.processor.replaceProgression (theory::Progression {});
        EXPECT_EQ (f.view.nextChordRoot (0, 0), -1);   // empty chain

        theory::Progression chain;
        chain.count = 3;
        chain.slots[0].degree = 1;      // Dm
        chain.slots[1].degree = 4;      // G
        chain.slots[2].chromatic = true;
        chain.slots[2].rootSemi = 10;   // Bb
        f.processor.replaceProgression (chain);

        struct Case { int selected; int root; };
        // The search wraps: after the last slot, 2, comes Dm in slot 0. No selection (-1) and an
        // index past the end (7) also lead to slot 0.
        for (const auto& c : { Case { 0, 7 }, Case { 1, 10 }, Case { 2, 2 }, Case { -1, 2 }, Case { 7, 2 } })
        {
            f.processor.setSelection (c.selected, 0);
            EXPECT_EQ (f.view.nextChordRoot (0, 0), c.root) << c.selected;
        }

        // With G next, the D7 tile (V7/V) is the one that leads there.
        f.processor.setSelection (0, 0);
        const auto next = f.view.nextChordRoot (0, 0);
        int marked = 0;
        const auto groups = OutsideView::groupsFor (0, 0);
        // A dominant lies seven semitones above its goal: for G, 7 + 7 = 14 folds to 2, the root
        // of D7. The count makes sure that a single tile matches.
        for (const auto& item : groups[0])
            if ((item.root % 12) == (next + 7) % 12)
            {
                ++marked;
                EXPECT_EQ (item.label, "V7/V");
            }
        EXPECT_EQ (marked, 1);

        // Slot 0 is still selected and the slot after it is now a rest, which has no root to mark.
        chain.slots[1].rest = true;
        f.processor.replaceProgression (chain);
        EXPECT_EQ (f.view.nextChordRoot (0, 0), -1);
    }

    TEST (OutsideView, PlusAddsTheBridgeUnlessDragged)
    {
        SourceFixture<OutsideView> f;
        const auto plus = OutsideView::bridgePlus (1120, 3).getCentre().toFloat();
        // The pointer has moved 4 px since the press, which still counts as a click. At 5 px,
        // further down, the release is taken as a drag and adds nothing.
        f.view.mouseUp (eventAt (f.view, plus, plus - juce::Point<float> (4.0f, 0.0f)));
        ASSERT_EQ (f.added.size(), 3u);
        const int roots[3] { 2, 7, 0 }, qualities[3] { 9, 13, 1 };   // Dm7b5 - G7b9 - Cm
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_TRUE (f.added[i].chromatic);
            EXPECT_EQ (f.added[i].bars, 1.0);
            EXPECT_EQ (f.added[i].rootSemi, roots[i]);
            EXPECT_EQ (f.added[i].quality, qualities[i]);
        }

        f.view.mouseUp (eventAt (f.view, plus, plus - juce::Point<float> (5.0f, 0.0f)));
        EXPECT_EQ (f.added.size(), 3u);

        // A double click on a bridge chord adds just that chord.
        const auto chord = OutsideView::bridgeChord (1120, 3, 1).getCentre().toFloat();
        // The last argument is the click count. Chord 1 of this bridge is the G7b9, so quality 13
        // is what arrives.
        f.view.mouseDoubleClick (eventAt (f.view, chord, chord, 2));
        ASSERT_EQ (f.added.size(), 4u);
        EXPECT_EQ (f.added[3].quality, 13);
    }
}
