/*
 * Pins down what the shape functions return for chosen chords and fret patterns. Chords come from
 * chordOf, and shapes are compared as text: fretsText lists the frets from the low string to the
 * high one with x for a muted string, and barreText gives fret:first-last string, counted from 0,
 * or a dash for no barre. The tests go from single shapes and the chord key through barre
 * detection to the list of variants, the chord without tones and repeated lookups.
 */
#include "ShapeSupport.h"

#include <gtest/gtest.h>

using namespace shapetest;

namespace
{
    // Quality numbers as chordOf takes them and recogniseQuality returns them; being unscoped,
    // they pass as plain ints.
    enum : int { major = 0, minor = 1, aug = 3, dom7 = 7, eleven = 20 };
}

TEST (GuitarShapes, EachSourceGivesItsKnownShape)
{
    struct Case { const char* name; theory::Chord chord; const char* frets; int baseFret; const char* barre; };
    const Case cases[] = {
        { "C from the open table",               chordOf (0, major),     "x 3 2 0 1 0", 1, "-" },
        { "F from movable row 1",                chordOf (5, major),     "1 3 3 2 1 1", 1, "1:0-5" },
        { "C#m from movable row 4",              chordOf (1, minor),     "x 4 6 6 5 4", 4, "4:1-5" },
        { "Bbaug needs the fret search",         chordOf (10, aug),      "x 1 0 3 3 2", 1, "-" },
        { "C/E plays the bass on the open E",    chordOf (0, major, 4),  "0 3 2 0 1 0", 1, "-" },
        { "C11 leaves out the third",            chordOf (0, eleven),    "x 3 0 3 3 1", 1, "-" },
        { "C11/E plays the third it leaves out", chordOf (0, eleven, 4), "0 1 0 0 1 1", 1, "-" },
        { "G7 from the open table",              chordOf (7, dom7),      "3 2 0 0 0 1", 1, "-" },
        { "a bass equal to the root is no bass", chordOf (0, major, 0),  "x 3 2 0 1 0", 1, "-" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto shape = guitar::find (c.chord);
        EXPECT_TRUE (shape.found);
        EXPECT_EQ (shape.strings, 6);
        EXPECT_EQ (fretsText (shape), c.frets);
        // C#m lies on frets 4 to 6, so its diagram starts at 4. The other shapes go no higher than
        // fret 3 and start at 1.
        EXPECT_EQ (shape.baseFret, c.baseFret);
        EXPECT_EQ (barreText (shape), c.barre);
    }
}

TEST (GuitarShapes, ChordKeyNamesRootBassAndIntervals)
{
    EXPECT_EQ (guitar::chordKey (chordOf (0, major)), "0:-1,0,4,7");
    EXPECT_EQ (guitar::chordKey (chordOf (0, major, 4)), "0:4,0,4,7");

    // Only the first count intervals enter the key, and a negative one is written as it is, not
    // folded into 0..11.
    theory::Chord odd;
    odd.root = 3;
    odd.count = 2;
    odd.intervals[0] = 0;
    odd.intervals[1] = -5;
    EXPECT_EQ (guitar::chordKey (odd), "3:-1,0,-5");
}

TEST (GuitarShapes, QualityIsRecognisedFromIntervalsNotTheStoredField)
{
    auto chord = chordOf (5, major);
    chord.quality = -1; // as a chord built from the scale carries it
    EXPECT_EQ (guitar::recogniseQuality (chord), major);
    EXPECT_EQ (fretsText (guitar::find (chord)), "1 3 3 2 1 1");

    chord.quality = minor; // a stale field must not change the shape
    // F minor would need A flat, putting the G string on fret 1 instead of 2.
    EXPECT_EQ (fretsText (guitar::find (chord)), "1 3 3 2 1 1");
}

TEST (GuitarShapes, ShapeFromFretsStartsTheDiagramAndFindsTheBarre)
{
    // A barre may pass over a muted string, as in the fourth case: strings 0 and 2 are on fret 1,
    // so it spans 0-2 and stops before string 3 on fret 2.
    struct Case { int frets[6]; int baseFret; const char* barre; };
    const Case cases[] = {
        { { -1, 3, 5, 5, 5, 3 }, 3, "3:1-5" }, // highest fret 5: the diagram starts at the lowest
        { { -1, 3, 2, 0, 1, 0 }, 1, "-" },     // an open string rules out a barre
        { { -1, -1, 3, 3, -1, -1 }, 1, "-" },  // two neighbouring strings are no barre
        { { 1, -1, 1, 2, -1, -1 }, 1, "1:0-2" },
        { { -1, -1, -1, -1, -1, -1 }, 1, "-" },
    };

    for (const auto& c : cases)
    {
        const auto shape = guitar::shapeFromFrets (c.frets);
        SCOPED_TRACE (fretsText (shape));
        // Holds even for six muted strings: a shape made from given frets counts as found, unlike
        // the one find returns for a chord without tones.
        EXPECT_TRUE (shape.found);
        EXPECT_EQ (shape.baseFret, c.baseFret);
        EXPECT_EQ (barreText (shape), c.barre);
    }
}

TEST (GuitarShapes, VariantsOfCRunUpTheNeckBestFirst)
{
    const auto list = guitar::variants (chordOf (0, major));
    // Asserted because the entries up to index 3 are read below.
    ASSERT_EQ (list.size(), 10u);

    EXPECT_EQ (fretsText (list[0]), "x 3 2 0 1 0");
    EXPECT_EQ (fretsText (list[1]), "x 3 2 0 x x");
    EXPECT_EQ (fretsText (list[2]), "x 3 5 5 5 3");
    EXPECT_EQ (barreText (list[2]), "3:1-5");
    EXPECT_EQ (fretsText (list[3]), "x 3 5 5 5 x");

    // Compares each pair once, 45 comparisons for ten shapes.
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_TRUE (list[i].found);

        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE (guitar::sameFrets (list[i], list[j])) << fretsText (list[i]) << " listed twice";
    }
}

TEST (GuitarShapes, NoTonesMeansNoVariantsAndTheNotFoundShape)
{
    theory::Chord empty;
    empty.count = 0;
    EXPECT_TRUE (guitar::variants (empty).empty());

    const auto shape = guitar::find (empty);
    EXPECT_FALSE (shape.found);
    EXPECT_EQ (fretsText (shape), "x x x x x x");
    EXPECT_EQ (shape.baseFret, 1);
    EXPECT_EQ (shape.barreFret, 0);
}

TEST (GuitarShapes, EqualChordsShareTheMemoisedResult)
{
    const auto chord = chordOf (3, 13, 7);
    const auto first = guitar::find (chord);
    // Built anew, so the two chords match by value and not by being the same object.
    const auto again = guitar::find (chordOf (3, 13, 7));
    EXPECT_TRUE (guitar::sameFrets (first, again));
    EXPECT_TRUE (guitar::sameFrets (first, guitar::searchShape (chord)));

    const auto list = guitar::variants (chord);
    // Runs the searches directly, with searchShape's result as the starting shape, to compare with
    // what find and variants hand out.
    const auto fresh = guitar::searchVariants (chord, guitar::searchShape (chord));
    ASSERT_EQ (list.size(), fresh.size());

    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_TRUE (guitar::sameFrets (list[i], fresh[i]));
}
