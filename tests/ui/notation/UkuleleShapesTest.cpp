/*
 * Checks the chord shapes found for a four-string ukulele: one shape per chord, the list of
 * variants up the neck, and the key text of a chord. Frets and barres are compared as text through
 * the helpers of ShapeSupport.h. The expected frets fit strings tuned G C E A, so "0 0 0 3" sounds
 * G C E C.
 */
#include "ShapeSupport.h"

#include <gtest/gtest.h>

using namespace shapetest;

TEST (UkuleleShapes, TableAndSearchGiveTheirKnownShapes)
{
    struct Case { const char* name; theory::Chord chord; const char* frets; int baseFret; const char* barre; };
    // B has two equal frets side by side on strings 2 and 3, yet no barre is reported. Fm7 bars
    // strings 0 to 2 at fret 1 although string 1 is stopped higher, at 3. G9 sounds G D F B,
    // without its A, and C11 sounds G C F B flat, without its E.
    const Case cases[] = {
        { "C from the table",                   chordOf (0, 0),      "0 0 0 3", 1, "-" },
        { "Cm7 barred at 3",                    chordOf (0, 8),      "3 3 3 3", 1, "3:0-3" },
        { "B: neighbouring strings, no barre",  chordOf (11, 0),     "4 3 2 2", 1, "-" },
        { "Eb by the search",                   chordOf (3, 0),      "0 3 3 1", 1, "-" },
        { "Fm7 barred over a higher fret",      chordOf (5, 8),      "1 3 1 3", 1, "1:0-2" },
        { "G9 leaves out the ninth",            chordOf (7, 15),     "0 2 1 2", 1, "-" },
        { "C11 leaves out the third",           chordOf (0, 20),     "0 0 1 1", 1, "-" },
        { "a bass is ignored",                  chordOf (0, 0, 7),   "0 0 0 3", 1, "-" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto shape = guitar::ukuleleShape (c.chord);
        EXPECT_TRUE (shape.found);
        EXPECT_EQ (shape.strings, 4);
        // Shape has room for more strings than a ukulele has; the slots past the fourth must read
        // as unplayed.
        EXPECT_EQ (shape.frets[4], -1);
        EXPECT_EQ (shape.frets[5], -1);
        EXPECT_EQ (fretsText (shape), c.frets);
        EXPECT_EQ (shape.baseFret, c.baseFret);
        EXPECT_EQ (barreText (shape), c.barre);
    }
}

TEST (UkuleleShapes, VariantsOfCOnePerPosition)
{
    const auto list = guitar::ukuleleVariants (chordOf (0, 0));
    const char* expected[] = { "0 0 0 3", "5 4 3 3", "5 7 8 7", "9 7 8 7", "9 12 12 10", "12 12 12 10", "12 12 12 15" };
    // Must stop the test on a mismatch, because list[3] and list[6] are read below without another
    // check.
    ASSERT_EQ (list.size(), std::size (expected));

    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ (fretsText (list[i]), expected[i]);

    // The barre covers strings 1 to 3 even though string 2 is stopped at 8. In the last variant
    // string 3 lies at 15, outside the barre, and the diagram starts at fret 12.
    EXPECT_EQ (barreText (list[3]), "7:1-3");
    EXPECT_EQ (barreText (list[6]), "12:0-2");
    EXPECT_EQ (list[6].baseFret, 12);
}

TEST (UkuleleShapes, KeyIgnoresTheBass)
{
    // Chords that differ only in their bass get the same shape, so they must also get the same
    // key.
    EXPECT_EQ (guitar::ukuleleKey (chordOf (0, 0)), "0,0,4,7");
    EXPECT_EQ (guitar::ukuleleKey (chordOf (0, 0, 4)), "0,0,4,7");
}

TEST (UkuleleShapes, NoTonesMeansNothingFound)
{
    theory::Chord empty;
    empty.count = 0;
    const auto shape = guitar::ukuleleShape (empty);
    EXPECT_FALSE (shape.found);
    // The string count is set even when no shape was found.
    EXPECT_EQ (shape.strings, 4);
    EXPECT_TRUE (guitar::ukuleleVariants (empty).empty());
}
