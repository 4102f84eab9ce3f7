#include "ChordSourceFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using namespace sourcetest;

    juce::Point<int> pointOf (int width, int height, bool inner, int sector)
    {
        return CircleView::labelPoint (width, height, inner, sector).toInt();
    }

    TEST (CircleView, TopSectorsShowTheParentMajorAndItsRelativeMinor)
    {
        struct Case { int key, mode; int outer[3]; int inner[3]; };   // sectors 11, 0, 1
        const Case cases[] {
            { 9, 1, { 5, 0, 7 }, { 2, 9, 4 } },    // A minor: F C G outside, Dm Am Em inside
            { 2, 2, { 5, 0, 7 }, { 2, 9, 4 } },    // D Dorian: the same parent
            { 7, 0, { 0, 7, 2 }, { 9, 4, 11 } },   // G major
            { 4, 7, { 0, 7, 2 }, { 9, 4, 11 } },   // E harmonic minor: parent G
        };
        for (const auto& c : cases)
        {
            const auto parent = CircleView::parentTonic (c.key, c.mode);
            const int sectors[3] { 11, 0, 1 };
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_EQ (CircleView::sectorPitch (parent, false, sectors[i]), c.outer[i]) << c.key << " " << c.mode << " " << i;
                EXPECT_EQ (CircleView::sectorPitch (parent, true, sectors[i]), c.inner[i]) << c.key << " " << c.mode << " " << i;
            }
        }
    }

    TEST (CircleView, DiatonicSectorsFindTheirDegrees)
    {
        struct Case { int key, mode; bool inner; int pitch; int degree; };
        const Case cases[] {
            { 2, 2, true, 2, 0 },      // D Dorian: Dm inside is the tonic
            { 2, 2, false, 7, 3 },     // G outside is the fourth degree
            { 2, 2, true, 9, 4 },      // Am inside is the fifth
            { 2, 2, false, 2, -1 },    // D major is not in D Dorian
            { 0, 0, false, 0, 0 },     // C major: C, F, G outside, Dm, Em, Am inside
            { 0, 0, true, 2, 1 },
            { 0, 0, true, 4, 2 },
            { 0, 0, false, 5, 3 },
            { 0, 0, false, 7, 4 },
            { 0, 0, true, 9, 5 },
            { 9, 1, true, 9, 0 },      // A minor: Am inside is the tonic, C outside the third degree
            { 9, 1, false, 0, 2 },
            { 9, 1, false, 5, 5 },
        };
        for (const auto& c : cases)
            EXPECT_EQ (CircleView::sectorDegree (c.key, c.mode, c.inner, c.pitch), c.degree)
                << c.key << " " << c.mode << " " << c.inner << " " << c.pitch;

        // Lydian never finds degree 3, Locrian never degree 0, whatever the sector.
        for (const auto inner : { false, true })
            for (int pitch = 0; pitch < 12; ++pitch)
            {
                EXPECT_NE (CircleView::sectorDegree (0, 4, inner, pitch), 3) << pitch;
                EXPECT_NE (CircleView::sectorDegree (11, 6, inner, pitch), 0) << pitch;
            }
    }

    TEST (CircleView, HitTestFollowsTheRings)
    {
        const int w = 1120, h = 284;
        const auto c = CircleView::circleFor (w, h);
        EXPECT_DOUBLE_EQ (c.cx, 495.0);
        EXPECT_DOUBLE_EQ (c.cy, 142.0);
        EXPECT_DOUBLE_EQ (c.r, 138.0);

        struct Case { double dx, dy; bool hit; bool inner; int sector; };
        const Case cases[] {
            { 0.0, 0.0, false, false, 0 },            // the centre
            { 0.0, -139.0, false, false, 0 },         // beyond r
            { 0.0, -50.0, true, true, 0 },            // 0.36 r = 49.7: inner ring
            { 0.0, -91.0, true, true, 0 },            // 0.66 r = 91.08
            { 0.0, -92.0, true, false, 0 },
            { 0.0, -138.0, true, false, 0 },          // exactly r
            { 100.0, 0.0, true, false, 3 },           // 3 o'clock
            { -100.0, 0.0, true, false, 9 },
            { 0.0, 100.0, true, false, 6 },
            { -30.0, -100.0, true, false, 11 },       // a little left of the top: 16.7 degrees anticlockwise
        };
        for (const auto& k : cases)
        {
            bool inner = false;
            int sector = -1;
            const juce::Point<int> point ((int) std::lround (c.cx + k.dx), (int) std::lround (c.cy + k.dy));
            ASSERT_EQ (CircleView::sectorAt (w, h, point, inner, sector), k.hit) << k.dx << " " << k.dy;
            if (k.hit)
            {
                EXPECT_EQ (inner, k.inner) << k.dx << " " << k.dy;
                EXPECT_EQ (sector, k.sector) << k.dx << " " << k.dy;
            }
        }
    }

    TEST (CircleView, ButtonsStandInAColumn)
    {
        const auto bounds = CircleView::buttonBounds (1120, 284);
        const int ys[5] { 20, 56, 92, 128, 164 };
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (bounds[(size_t) i], juce::Rectangle<int> (998, ys[i], 114, 30)) << i;

        // A short view squeezes the last buttons to nothing.
        const auto small = CircleView::buttonBounds (100, 100);
        EXPECT_EQ (small[0], juce::Rectangle<int> (8, 20, 84, 30));
        EXPECT_EQ (small[1].getHeight(), 24);
        EXPECT_EQ (small[2].getHeight(), 0);
    }

    TEST (CircleView, ChordsAreChromaticAndMoveWithTheKey)
    {
        SourceFixture<CircleView> f;
        setKey (f.processor, 9, 1);   // A minor
        theory::Slot slot;

        // Top inner sector: Am, the key itself.
        ASSERT_TRUE (f.chordAt (pointOf (1120, 284, true, 0), slot));
        EXPECT_TRUE (slot.chromatic);
        EXPECT_EQ (slot.rootSemi, 0);
        EXPECT_EQ (slot.quality, 1);
        EXPECT_EQ (slot.bassSemi, -1);
        EXPECT_EQ (slot.bars, 1.0);

        // Outer sector 11: F, eight semitones above A.
        ASSERT_TRUE (f.chordAt (pointOf (1120, 284, false, 11), slot));
        EXPECT_EQ (slot.rootSemi, 8);
        EXPECT_EQ (slot.quality, 0);

        struct Type { int type, outer, inner; };
        for (const auto& t : { Type { 0, 0, 1 }, Type { 1, 7, 8 }, Type { 2, 6, 17 }, Type { 3, 15, 16 }, Type { 4, 14, 18 } })
        {
            EXPECT_EQ (CircleView::ringQuality (false, t.type), t.outer);
            EXPECT_EQ (CircleView::ringQuality (true, t.type), t.inner);
        }
        EXPECT_EQ (CircleView::ringQuality (false, 9), 14);
    }

    TEST (CircleView, Maj9DragCarriesAChromaticSlot)
    {
        SourceFixture<CircleView> f;
        f.view.chordType = 4;
        const auto start = pointOf (1120, 284, false, 0).toFloat();
        f.view.mouseDown (eventAt (f.view, start));
        f.view.mouseDrag (eventAt (f.view, start + juce::Point<float> (8.0f, 0.0f), start));
        EXPECT_TRUE (f.view.dragTried());

        theory::Slot expected;
        expected.chromatic = true;
        expected.quality = 14;
        EXPECT_EQ (f.view.pressedChordSlot().toText(), expected.toText());
        EXPECT_TRUE (theory::chordSymbol (theory::qualityChord (0, 14), 0, 0).contains ("maj9"));

        // A double click adds the chord under it.
        f.view.mouseDoubleClick (eventAt (f.view, start, start, 2));
        ASSERT_EQ (f.added.size(), 1u);
        EXPECT_EQ (f.added[0].quality, 14);
    }
}
