/*
 * Checks how a chord's guitar shape turns into notes and then into a drawing. The first tests hand
 * a fixed C shape to fingerstyleNotes and look up which string and fret is struck at a tick, with
 * the bass in part 1 and the trebles in part 0. Others cover the melody's octave, tablature
 * placement and the effect of another shape. The drawing tests paint into a recording canvas or a
 * list of marks and read positions and colours back. The last test follows a shape choice from the
 * processor through a snapshot to the painted notes.
 */
#include "ui/notation/ChordCardLayout.h"
#include "ui/notation/FretboardStrip.h"
#include "ui/notation/ScoreView.h"

#include "theory/ChainSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace
{
    using namespace notation;

    // Spells out the open C shape x32010 by hand, so the expected notes do not depend on the shape
    // search. Index 0 is the low E string, index 5 the high E, and -1 mutes a string.
    SlotShape cMajorShape (int startTick, int endTick)
    {
        SlotShape slot;
        slot.startTick = startTick;
        slot.endTick = endTick;
        slot.chord = theory::diatonicChord (0, 0, 0, 0);
        slot.shape.frets[0] = -1;
        slot.shape.frets[1] = 3;
        slot.shape.frets[2] = 2;
        slot.shape.frets[3] = 0;
        slot.shape.frets[4] = 1;
        slot.shape.frets[5] = 0;
        slot.shape.found = true;
        return slot;
    }

    /** The (string, fret) pairs struck at a tick, by part. */
    std::vector<std::pair<int, int>> struck (const std::vector<guitartab::TabNote>& notes, int tick, int part)
    {
        // Pairs keep the order of the input, and comparing whole vectors makes an extra or doubled
        // note fail as well as a missing one.
        std::vector<std::pair<int, int>> out;

        for (const auto& n : notes)
            if (n.start == tick && n.part == part)
                out.emplace_back (n.string, n.fret);

        return out;
    }

    using Pairs = std::vector<std::pair<int, int>>;

    TEST (Fingerstyle, CMajorInFourFourAlternatesBassAndPicksTheTrebles)
    {
        // A bar of 96 ticks with beats of 24, so the off-beat eighths fall on 12, 36, 60 and 84.
        const ScoreTicks ticks { 96, 24, 96, 1 };
        // The empty first argument means no melody, which leaves the upper part to the picked
        // trebles.
        const auto notes = fingerstyleNotes ({}, { cMajorShape (0, 96) }, ticks);

        EXPECT_EQ (struck (notes, 0, 1), (Pairs { { 1, 3 } })) << "C on the A string";
        EXPECT_EQ (struck (notes, 0, 0), (Pairs { { 5, 0 } })) << "struck with the open high E";
        EXPECT_EQ (struck (notes, 24, 1), (Pairs { { 2, 2 } })) << "E on the D string";
        EXPECT_EQ (struck (notes, 48, 1), (Pairs { { 1, 3 } }));
        EXPECT_EQ (struck (notes, 72, 1), (Pairs { { 2, 2 } }));

        EXPECT_EQ (struck (notes, 12, 0), (Pairs { { 4, 1 } })) << "B string";
        EXPECT_EQ (struck (notes, 36, 0), (Pairs { { 5, 0 } }));
        EXPECT_EQ (struck (notes, 60, 0), (Pairs { { 3, 0 } })) << "G string";
        EXPECT_EQ (struck (notes, 84, 0), (Pairs { { 5, 0 } }));

        // Ties the sounding pitch to the position: the A string is 45 when open, so fret 3 has to
        // give 48.
        for (const auto& n : notes)
            EXPECT_EQ (n.pitch, guitar::guitarTuning[n.string] + n.fret) << "the shape's own strings and frets";
    }

    TEST (Fingerstyle, SixEightPlaysTheRootOnBothBeats)
    {
        // A beat is 36 ticks and holds three eighths of 12, so the beats start at 0 and 36 and the
        // off-beats are 12, 24, 48 and 60.
        const ScoreTicks ticks { 72, 36, 72, 1 };
        const auto notes = fingerstyleNotes ({}, { cMajorShape (0, 72) }, ticks);

        EXPECT_EQ (struck (notes, 0, 1), (Pairs { { 1, 3 } }));
        EXPECT_EQ (struck (notes, 36, 1), (Pairs { { 1, 3 } }));
        // Trebles G, B, high E: the first beat's off-beats lowest then middle, the second's top then middle.
        EXPECT_EQ (struck (notes, 12, 0), (Pairs { { 3, 0 } }));
        EXPECT_EQ (struck (notes, 24, 0), (Pairs { { 4, 1 } }));
        EXPECT_EQ (struck (notes, 48, 0), (Pairs { { 5, 0 } }));
        EXPECT_EQ (struck (notes, 60, 0), (Pairs { { 4, 1 } }));
    }

    TEST (Fingerstyle, MelodyRegister)
    {
        // Lays the pitches end to end, 24 ticks each, in part 2, the melody's part here.
        const auto melodyAt = [] (std::initializer_list<int> pitches)
        {
            std::vector<PartNote> notes;
            int t = 0;

            for (const auto p : pitches)
            {
                notes.push_back ({ t, t + 24, p, 2 });
                t += 24;
            }

            return notes;
        };

        // The result counts octaves: -1 brings a high line down by 12 semitones, while a line
        // between 55 and 72 stays where it is, and so does an empty one.
        EXPECT_EQ (melodyOctave (melodyAt ({ 79, 81, 84, 83 })), -1);
        EXPECT_EQ (melodyOctave (melodyAt ({ 55, 64, 72 })), 0);
        EXPECT_EQ (melodyOctave ({}), 0);

        const ScoreTicks ticks { 96, 24, 96, 1 };
        const auto notes = fingerstyleNotes (melodyAt ({ 79, 81, 84, 83 }), { cMajorShape (0, 96) }, ticks);
        std::vector<int> melody;

        // Mark 1 singles out the melody from the accompaniment. 79 - 12 = 67, and the other three
        // pitches drop by the same 12, so the tune keeps its contour.
        for (const auto& n : notes)
            if (n.mark == 1)
                melody.push_back (n.pitch);

        EXPECT_EQ (melody, (std::vector<int> { 67, 69, 72, 71 })) << "the melody alone is the upper voice";
    }

    TEST (Tablature, ChordNotesAroundB3AndBassLow)
    {
        // Median 71: an octave down before folding into 47..69.
        const std::vector<PartNote> notes { { 0, 24, 67, 0 }, { 0, 24, 71, 0 }, { 0, 24, 74, 0 }, { 0, 24, 36, 1 } };
        // The chord moves as a block: its median 71 drops to 59, inside 47..69, so 67, 71, 74
        // become 55, 59, 62. The bass 36 lies below the open low E string (40) and comes out an
        // octave up at 48.
        const auto tab = tablatureNotes (notes);
        std::vector<int> pitches;

        for (const auto& n : tab)
        {
            pitches.push_back (n.pitch);
            EXPECT_EQ (n.pitch, guitar::guitarTuning[n.string] + n.fret);
        }

        // Sorted so that the order in which the notes are returned does not matter.
        std::sort (pitches.begin(), pitches.end());
        EXPECT_EQ (pitches, (std::vector<int> { 48, 55, 59, 62 }));
    }

    TEST (GuitarShapes, ChosenShapeChangesTheArrangement)
    {
        auto chain = theorytest::chainOf ({ theorytest::diatonic (0) });
        // The callback gives the index of the chosen shape, 0 for the first and 1 for the second,
        // so no processor is needed to hold the choice.
        const auto first = slotShapes (chain, 0, 0, 96, [] (const juce::String&) { return 0; });
        const auto second = slotShapes (chain, 0, 0, 96, [] (const juce::String&) { return 1; });
        const ScoreTicks ticks { 96, 24, 96, 1 };

        // With a single variant the two choices could not differ, and the checks below would prove
        // nothing.
        ASSERT_GT (guitar::variants (first[0].chord).size(), 1u);
        // All other arguments are equal, so the shapes alone have to change the key.
        EXPECT_NE (guitarArrangementKey (1, ticks, first, 2), guitarArrangementKey (1, ticks, second, 2));

        const auto a = fingerstyleNotes ({}, first, ticks);
        const auto b = fingerstyleNotes ({}, second, ticks);
        // Sizes are compared first because this form of std::equal reads as many elements from b
        // as a holds.
        const auto same = a.size() == b.size()
                          && std::equal (a.begin(), a.end(), b.begin(), [] (const auto& x, const auto& y)
                                         { return x.string == y.string && x.fret == y.fret; });
        EXPECT_FALSE (same);
    }

    //==============================================================================
    TEST (GuitarDrawing, TabNumbersBreakTheLineAndRepeatDotsSitInTheSecondAndFourthSpaces)
    {
        ScoreSnapshot snapshot;
        snapshot.chain = theorytest::chainOf ({ theorytest::diatonic (0), theorytest::diatonic (4) });
        snapshot.timeSig = 1;
        snapshot.scoreMode = 2;
        ScoreView view;
        view.setSnapshot (snapshot);
        view.setSize (900, 400);
        RecordingCanvas canvas;
        view.paintScore (canvas, 0);

        // lines[0] is read next, and the count of four dots below also relies on there being a
        // single line.
        ASSERT_EQ (view.currentLayout()->lines.size(), 1u);
        const auto& line = view.currentLayout()->lines[0];
        EXPECT_FALSE (view.guitarNotes().empty());

        // Repeat dots: the eight-arc circles; their centres' y relative to the tab top in tab spacings.
        const auto s = 8.0f;
        // Tab lines lie 1.1 staff spaces apart: 8.8 pixels for a space of 8.
        const auto t = 1.1f * s;
        // The music is centred in the height left above the 70 pixels of the strip, so layout
        // positions need this offset to match the canvas.
        const auto contentTop = (400.0f - 70.0f - view.getContentHeight()) / 2.0f;
        // Downwards from the line's own top: the staff's offset, four spaces for the height of a
        // five-line staff, then the gap before the tab.
        const auto tabTop = line.y + contentTop + line.staffOffset + 4.0f * s + line.tabGap;
        std::vector<float> dotRows;

        for (const auto& l : canvas.lines())
        {
            if (l.rfind ("path", 0) != 0 || std::count (l.begin(), l.end(), 'Q') != 8)
                continue;

            // The path's first point is enough, as it lies level with the circle's centre.
            std::istringstream in (l.substr (l.find ('M') + 1));
            float x = 0, y = 0;
            in >> x >> y;

            if (x > 900.0f - 14.0f - 3.0f * s && y < 400.0f - 70.0f)   // the closing sign, not the strip's circles
                dotRows.push_back ((y - tabTop) / t);
        }

        // Two dots belong to the staff and two to the tab. The staff is higher up, so after
        // sorting the tab's dots are at indices 2 and 3.
        ASSERT_EQ (dotRows.size(), 4u);
        std::sort (dotRows.begin(), dotRows.end());
        // With the top tab line as row 0, 1.5 is the middle of the second space and 3.5 that of
        // the fourth.
        EXPECT_NEAR (dotRows[2], 1.5f, 0.02f);
        EXPECT_NEAR (dotRows[3], 3.5f, 0.02f);

        // Every fret number sits on a paper box; one digit is narrower than two.
        const auto paperBoxes = std::count_if (canvas.lines().begin(), canvas.lines().end(), [] (const auto& l)
                                               { return l.rfind ("rect", 0) == 0 && l.find ("FFFBFAF6") != std::string::npos; });
        // At least, not exactly: other rectangles in the paper colour would be counted too.
        EXPECT_GE ((size_t) paperBoxes, view.guitarNotes().size());
    }
}

namespace
{
    TEST (FretboardStrip, ShowsTheChordsPositionsAndWhatSounds)
    {
        const ScoreTicks ticks { 96, 24, 96, 1 };
        const auto notes = fingerstyleNotes ({}, { cMajorShape (0, 96) }, ticks);

        // Draws the strip afresh for one play position and counts the paths whose colour matches
        // exactly, alpha included, which is how idle and sounding circles are told apart.
        const auto circles = [&] (const PlayPosition& play, notation::Argb colour)
        {
            Drawing out;
            FretboardStripInput in;
            in.notes = &notes;
            in.rightEdge = 886.0f;
            in.top = 330.0f;
            in.slotStart = 0;
            in.slotEnd = 96;
            in.play = play;
            drawFretboardStrip (out, in);
            int count = 0;

            for (const auto& mark : out.marks)
                if (const auto* p = std::get_if<PathMark> (&mark); p != nullptr && p->colour == colour)
                    ++count;

            return count;
        };

        // Keeps the grey's red, green and blue and sets the alpha to 0x99, which is 153 of 255 or
        // 60 percent.
        const auto grey = (greyColour & 0x00FFFFFFu) | 0x99000000u;
        EXPECT_EQ (circles ({}, grey), 5) << "x32010: five strings";

        PlayPosition play;
        play.playing = true;
        play.playTick = 0;
        EXPECT_EQ (circles (play, highlightColour), 2) << "the bass C and the open high E at the start";
        // A sounding string changes colour instead of gaining a second circle, so 5 - 2 = 3 stay
        // grey.
        EXPECT_EQ (circles (play, grey), 3);
    }
}

namespace
{
    TEST (GuitarShapes, ChoosingAnotherShapeInTheResultViewChangesTheFingerstyleScore)
    {
        ChordPlayerProcessor processor;
        processor.replaceProgression (theorytest::chainOf ({ theorytest::diatonic (0), theorytest::diatonic (4) }));
        processor.scoreMode = 2;

        // Takes a new snapshot into a new view on each call, so nothing a view kept from the
        // earlier painting can affect the result.
        const auto paintedNotes = [&processor]
        {
            ScoreView view;
            view.setSnapshot (takeScoreSnapshot (processor));
            view.setSize (900, 400);
            RecordingCanvas canvas;
            view.paintScore (canvas, 0);
            std::vector<std::pair<int, int>> positions;

            for (const auto& n : view.guitarNotes())
                positions.emplace_back (n.string, n.fret);

            return positions;
        };

        const auto before = paintedNotes();
        const auto chord = processor.copyProgression().chordAt (0, 0, 0);
        {
            // Held while the map of choices is written; the braces release it before the next
            // snapshot is taken.
            const juce::ScopedLock lock (processor.guitarShapesLock);
            processor.guitarShapes[cards::shapeChoiceKey (chord, false)] = 1;
        }

        EXPECT_NE (paintedNotes(), before);
    }
}
