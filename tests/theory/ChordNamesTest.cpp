/*
 * Checks the text the theory library produces: chord symbols, Roman numerals, slash names, the
 * comma-separated form of a slot, and the list of usual next degrees. Most tests walk a table of
 * literal strings, build a chord directly or through a chain, and compare the result. Going
 * through a chain also covers the step from slot to chord, including the key in force and the
 * limits on the index.
 */
#include "ChainSupport.h"

using namespace theorytest;

namespace
{
    // key is a pitch class with C as 0, so 9 is A. mode picks a scale row: in these tables 0 is
    // major, 7 harmonic minor and 8 melodic minor.
    struct DiatonicRow
    {
        int key, mode, type;
        const char* cells; // seven "symbol numeral" pairs separated by "|"
    };

    // A numeral is lower case only when the chord has a minor third, so Dm is ii but Dsus2, which
    // has no third, is II. In the sus2 row the third and seventh degrees stay Em and Bdim, because
    // the next scale step is only one semitone up and makes no real sus2.
    const DiatonicRow diatonicRows[] = {
        { 0, 0, 0, "C I|Dm ii|Em iii|F IV|G V|Am vi|Bdim vii°" },
        { 0, 0, 3, "Cmaj7 I|Dm7 ii|Em7 iii|Fmaj7 IV|G7 V|Am7 vi|Bm7b5 viiø" },
        { 0, 0, 4, "Cmaj9 I|Dm9 ii|Em7(b9) iii|Fmaj9 IV|G9 V|Am9 vi|Bm7b5(b9) viiø" },
        { 0, 0, 1, "Csus2 I|Dsus2 II|Em iii|Fsus2 IV|Gsus2 V|Asus2 VI|Bdim vii°" },
        { 9, 7, 0, "Am i|Bdim ii°|Caug III+|Dm iv|E V|F VI|G#dim vii°" },
        { 9, 7, 3, "AmMaj7 i|Bm7b5 iiø|Cmaj7#5 III+|Dm7 iv|E7 V|Fmaj7 VI|G#dim7 vii°" },
        { 9, 7, 4, "AmMaj9 i|Bm7b5(b9) iiø|Cmaj9#5 III+|Dm9 iv|E7(b9) V|Fmaj7(#9) VI|G#dim7(b9) vii°" },
        { 9, 8, 4, "AmMaj9 i|Bm7(b9) ii|Cmaj9#5 III+|D9 IV|E9 V|F#m9b5 viø|G#m7b5(b9) viiø" },
        { 3, 1, 3, "D#m7 i|Fm7b5 iiø|F#maj7 III|G#m7 iv|A#m7 v|Bmaj7 VI|C#7 VII" },
    };
}

TEST (ChordNames, DiatonicChordsOfTheTablesReadAsSymbolAndNumeral)
{
    for (const auto& row : diatonicRows)
    {
        // The numerals contain ° and ø, which take several bytes in UTF-8, so the cells must be
        // decoded as UTF-8 before they are split and compared.
        const auto cells = juce::StringArray::fromTokens (juce::String::fromUTF8 (row.cells), "|", "");
        // A row with a missing or extra cell ends the test here, before a degree could be compared
        // with the wrong text.
        ASSERT_EQ (cells.size(), 7);

        for (int degree = 0; degree < 7; ++degree)
        {
            SCOPED_TRACE (testing::Message() << "key " << row.key << " mode " << row.mode << " type " << row.type
                                             << " degree " << degree);
            const auto chord = theory::diatonicChord (row.key, row.mode, degree, row.type);
            const auto expected = cells[degree];
            // The first space divides a cell: "Em7(b9) iii" gives the symbol "Em7(b9)" and the
            // numeral "iii". A symbol in the table must therefore contain no space.
            EXPECT_EQ (theory::chordSymbol (chord, row.key, row.mode), expected.upToFirstOccurrenceOf (" ", false, false));
            EXPECT_EQ (theory::romanNumeral (chord, degree), expected.fromFirstOccurrenceOf (" ", false, false));
        }
    }
}

TEST (ChordNames, ChromaticChordsInCMajor)
{
    struct Case { int rootSemi, quality; const char* symbol; const char* numeral; };
    // Numerals keep their flat whatever the symbol's spelling: root 1 is Db as a major chord and
    // C#m as a minor one, yet reads bII and bii. Unlike romanNumeral, which gives V for G7,
    // chromaticNumeral adds a 7 for a minor seventh, but not for Gmaj7. The last two rows lie
    // outside one octave: 14 wraps to 2 (D) and -2 to 10 (Bb).
    const Case cases[] = {
        { 1, 0, "Db", "bII" },     { 1, 1, "C#m", "bii" },     { 3, 0, "Eb", "bIII" },   { 3, 1, "D#m", "biii" },
        { 10, 7, "Bb7", "bVII7" }, { 2, 8, "Dm7", "ii7" },     { 6, 10, "F#dim7", "#iv°" }, { 11, 9, "Bm7b5", "viiø" },
        { 7, 6, "Gmaj7", "V" },    { 7, 11, "G7sus4", "V7" },  { 7, 17, "GmMaj7", "v" }, { 8, 3, "Abaug", "bVI+" },
        { 7, 15, "G9", "V7" },     { 14, 0, "D", "II" },       { -2, 0, "Bb", "bVII" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.symbol);
        const auto chain = chainOf ({ chromatic (c.rootSemi, c.quality) });
        const auto chord = chain.chordAt (0, 0, 0);
        EXPECT_EQ (theory::chordSymbol (chord, 0, 0), c.symbol);
        EXPECT_EQ (chain.chordName (0, 0, 0), c.symbol);
        // The numeral gets the raw offset rather than the chord's root, so 14 and -2 also test the
        // wrapping inside chromaticNumeral.
        EXPECT_EQ (theory::chromaticNumeral (chord, c.rootSemi), juce::String::fromUTF8 (c.numeral));
    }
}

// Both slots have root 6 in key 6 and differ only in quality, so the root alone cannot decide the
// spelling. For the minor chord the deciding note is 6 + 3 = 9.
TEST (ChordNames, MinorChordIsSpelledByTheNoteAMinorThirdAbove)
{
    const auto chain = chainOf ({ chromatic (0, 1), chromatic (0, 0) });
    EXPECT_EQ (chain.chordName (0, 6, 0), "Gbm");
    EXPECT_EQ (chain.chordName (1, 6, 0), "F#");
}

TEST (ChordNames, SlashChords)
{
    auto cOverE = diatonic (0);
    cOverE.bassSemi = 4;
    auto g7OverB = diatonic (4, 3);
    g7OverB.bassSemi = 11;
    auto abOverC = chromatic (8, 0);
    // A bass of 0 is the note C, not "no bass"; an unset bassSemi is -1. The same 0 gives Ab/C
    // here but no slash under a C chord, where it equals the root.
    abOverC.bassSemi = 0;
    auto cOverC = diatonic (0);
    cOverC.bassSemi = 0;

    const auto chain = chainOf ({ cOverE, g7OverB, abOverC, cOverC });
    EXPECT_EQ (chain.chordName (0, 0, 0), "C/E");
    EXPECT_EQ (chain.chordName (1, 0, 0), "G7/B");
    EXPECT_EQ (chain.chordName (2, 0, 0), "Ab/C");
    EXPECT_EQ (chain.chordName (3, 0, 0), "C");
}

TEST (ChordNames, DerivedSuffixesForUnusualIntervalSets)
{
    // Builds a chord on C straight from its intervals. With quality -1 the suffix has to be
    // derived from the intervals; a quality of 0 or more selects a row of the quality table
    // instead. The list must fit the chord's interval array.
    auto chordOf = [] (std::initializer_list<int> intervals, int quality = -1)
    {
        theory::Chord chord;
        chord.root = 0;
        chord.count = (int) intervals.size();
        int i = 0;
        for (auto interval : intervals)
            chord.intervals[i++] = interval;
        chord.quality = quality;
        return chord;
    };

    struct Case { theory::Chord chord; const char* symbol; };
    // A question mark stands for a part that was not recognised: 0 1 7 is no known triad, and 9 is
    // no known seventh over 0 4 7, although over 0 3 6 it gives dim. In the row with quality 40
    // the three intervals are ignored completely, and the symbol comes from the last table row.
    const Case cases[] = {
        { chordOf ({ 0, 3, 7, 10, 14, 17, 21 }), "Cm13" },
        { chordOf ({ 0, 3, 7, 10, 14, 17, 20 }), "Cm7" },      // seven notes, no m13: seventh rule, no ninth mark
        { chordOf ({ 0, 4, 7, 10, 14, 17 }), "C11" },
        { chordOf ({ 0, 4, 7, 11, 14, 18 }), "Cmaj7#11" },
        { chordOf ({ 0, 4, 7, 10, 13, 17 }), "C7" },
        { chordOf ({ 0, 1, 7 }), "C?" },
        { chordOf ({ 0, 4, 7, 9 }), "C7?" },
        { chordOf ({ 0, 4, 7, 9, 14 }), "C9?" },
        { chordOf ({ 0, 4, 8, 10, 15 }), "C7#5(#9)" },
        { chordOf ({ 0, 4, 8, 11, 14 }), "Cmaj9#5" },
        { chordOf ({ 0, 3, 6, 9, 14 }), "Cdim9" },
        { chordOf ({ 0, 4, 7, 10, 16 }), "C7" },                // another ninth: unchanged
        { chordOf ({ 0, 4, 7 }, 40), "Cmaj7#11" },              // a quality past the table reads its last row
        { chordOf ({ 0, 3, 7 }, 2), "Cdim" },                    // a quality row wins over the intervals
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (theory::chordSymbol (c.chord, 0, 0), c.symbol);

        // chordSymbolText must give the same characters as chordSymbol, with a length that leaves
        // out the terminating zero.
        const auto text = theory::chordSymbolText (c.chord, 0, 0);
        EXPECT_STREQ (text.text, c.symbol);
        EXPECT_EQ (text.length, (int) std::strlen (c.symbol));
    }
}

TEST (ChordNames, ChordNameUsesTheKeyInForceAndClampsItsIndex)
{
    theory::Progression chain;
    chain.count = 32;

    for (int i = 0; i < 32; ++i)
        chain.slots[(size_t) i] = diatonic (i % 7);

    chain.slots[30] = withKeyChange (diatonic (0), 3, 1);  // D sharp minor from here on

    // Slot 29 holds degree 1 (29 % 7) and is still in C, hence Dm. Slot 31 holds degree 3 and
    // inherits the key change from slot 30, hence G#m. Index 99 is clamped to 31 and -5 to 0.
    EXPECT_EQ (chain.chordName (29, 0, 0), "Dm");
    EXPECT_EQ (chain.chordName (30, 0, 0), "D#m");
    EXPECT_EQ (chain.chordName (31, 0, 0), "G#m");
    EXPECT_EQ (chain.chordName (99, 0, 0), chain.chordName (31, 0, 0));
    EXPECT_EQ (chain.chordName (-5, 0, 0), "C");
}

// The fields are chromatic, degree, type, rootSemi, quality, bassSemi and rest, followed by keyTo
// and keyMode when the key changes. bars and inversion are not written, so the text alone cannot
// restore a slot completely.
TEST (SlotText, WritesSevenFieldsOrNineWithAKeyChange)
{
    theory::Slot plain;
    EXPECT_EQ (plain.toText(), "0,0,0,0,0,-1,0");

    auto keyChange = withKeyChange (chromatic (10, 7), 7, 1);
    EXPECT_EQ (keyChange.toText(), "1,0,0,10,7,-1,0,7,1");

    auto rest = diatonic (5, 3, 0.5);
    rest.rest = true;
    rest.bassSemi = 2;
    rest.inversion = 2;
    EXPECT_EQ (rest.toText(), "0,5,3,0,0,2,1");

    // keyMode without keyTo is not a key change, so the text stays at seven fields and the mode is
    // dropped.
    auto modeOnly = diatonic (1);
    modeOnly.keyMode = 5;
    EXPECT_EQ (modeOnly.toText(), "0,1,0,0,0,-1,0");
}

TEST (NextDegrees, ListsTheUsualFollowersOfEachDegree)
{
    const std::vector<std::vector<int>> table { { 3, 4, 5, 1 }, { 4, 6, 3 }, { 5, 3, 1 }, { 4, 0, 1 }, { 0, 5, 3 }, { 1, 3, 4 }, { 0, 2 } };

    for (int d = 0; d < 7; ++d)
        EXPECT_EQ (theory::nextDegrees (d), table[(size_t) d]);

    // Degrees wrap modulo 7 in both directions: -1 reads the list of degree 6, and 7 that of
    // degree 0.
    EXPECT_EQ (theory::nextDegrees (-1), table[6]);
    EXPECT_EQ (theory::nextDegrees (7), table[0]);
    // Comparing addresses shows that the function returns a reference to one stored list per
    // degree, not a fresh copy.
    EXPECT_EQ (&theory::nextDegrees (14), &theory::nextDegrees (0));
}
