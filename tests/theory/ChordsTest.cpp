/*
 * Checks how the theory library turns scale degrees and chain slots into notes. The first test
 * calls diatonicChord directly; the ChordAt tests put slots in a chain and read them back under a
 * key and mode given by the caller, with key changes, slash basses and values outside the tables.
 * Chords are mostly compared through notesOf, whose text holds root, intervals and bass but not
 * the quality, so quality is checked separately. The last test covers copying and default values.
 */
#include "ChainSupport.h"

#include <cstring>

using namespace theorytest;

// The root is the key plus the scale step, reduced to a pitch class: in key 9, degree 4 lies 7
// semitones up, and 16 becomes 4. Intervals are counted from that root and are not reduced, so a
// ninth stays 13 or 14. Degrees wrap around, while mode and type are clamped.
TEST (DiatonicChord, StacksScaleStepsAndFallsBackFromFalseSusChords)
{
    struct Case { int key, mode, degree, type; const char* notes; };
    constexpr Case cases[] = {
        { 0, 0, 4, 3, "7:0 4 7 10" },      // dominant seventh
        { 0, 0, 1, 2, "2:0 5 7" },         // a real sus4
        { 0, 0, 3, 2, "5:0 4 7" },         // 0 6 7 is no sus4: the F triad
        { 0, 0, 2, 1, "4:0 3 7" },         // 0 1 7 is no sus2: the E minor triad
        { 0, 0, 6, 4, "11:0 3 6 10 13" },  // ninths lie above the octave
        { 9, 7, 4, 3, "4:0 4 7 10" },      // the major dominant of the harmonic minor
        { 0, 0, 7, 0, "0:0 4 7" },         // degree 7 is degree 0
        { 0, 0, -1, 0, "11:0 3 6" },       // degree -1 is degree 6
        { 0, 0, 0, 9, "0:0 4 7 11 14" },   // type 9 is the ninth
        { 0, 0, 0, -3, "0:0 4 7" },        // type -3 is the triad
        { 0, 40, 4, 0, "7:0 4 7" },        // mode 40 reads the last row (melodic minor), not past the table
        { 0, -5, 1, 0, "2:0 3 7" },        // a negative mode reads row 0
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.key << "/" << c.mode << " degree " << c.degree << " type " << c.type);
        const auto chord = theory::diatonicChord (c.key, c.mode, c.degree, c.type);
        EXPECT_EQ (notesOf (chord), c.notes);
        // Diatonic chords carry no quality row and no slash bass; -1 marks both as absent.
        EXPECT_EQ (chord.quality, -1);
        EXPECT_EQ (chord.bass, -1);

        // Entries past count must be zero, so no leftover values remain in the unused part of the
        // array.
        for (int i = chord.count; i < 7; ++i)
            EXPECT_EQ (chord.intervals[i], 0);
    }
}

TEST (ChordAt, ChainWithoutKeyChangesReadsEverySlotInTheParameters)
{
    const auto chain = chainOf ({ diatonic (0), diatonic (3), diatonic (4, 3), chromatic (10, 0) });

    for (int i = 0; i < chain.count; ++i)
    {
        const auto& slot = chain.slots[(size_t) i];
        // A chromatic root is an offset from the key, so the expected chord adds key 2 to it: the
        // last slot asks for 2 + 10. A diatonic slot passes on key and mode, and its degree picks
        // the root.
        const auto expected = slot.chromatic ? theory::qualityChord (2 + slot.rootSemi, slot.quality)
                                             : theory::diatonicChord (2, 1, slot.degree, slot.type);
        EXPECT_EQ (notesOf (chain.chordAt (i, 2, 1)), notesOf (expected)) << i;
    }
}

TEST (ChordAt, KeyChangeHoldsFromItsSlotAndIsRelativeToTheKeyParameter)
{
    auto chain = chainOf ({ diatonic (0), diatonic (4), diatonic (0), diatonic (4), diatonic (0), diatonic (0), diatonic (4) });
    chain.slots[2] = withKeyChange (chain.slots[2], 7, 1);  // G minor
    chain.slots[5] = withKeyChange (chain.slots[5], 2, 0);  // D major, not 7 + 2

    struct Expected { int key, mode; const char* notes; };
    // Slots 3 and 4 have no change of their own and stay in G minor until slot 5. Degree 4 in slot
    // 3 gives 7 + 7 = 14, pitch class 2, with a minor third; the same degree in slot 1, still in C
    // major, is a major triad on 7.
    const Expected expected[] = {
        { 0, 0, "0:0 4 7" }, { 0, 0, "7:0 4 7" }, { 7, 1, "7:0 3 7" }, { 7, 1, "2:0 3 7" },
        { 7, 1, "7:0 3 7" }, { 2, 0, "2:0 4 7" }, { 2, 0, "9:0 4 7" },
    };

    for (int i = 0; i < chain.count; ++i)
    {
        SCOPED_TRACE (i);
        const auto inForce = chain.keyInForce (i, 0, 0);
        EXPECT_EQ (inForce.key, expected[i].key);
        EXPECT_EQ (inForce.mode, expected[i].mode);
        EXPECT_EQ (notesOf (chain.chordAt (i, 0, 0)), expected[i].notes);
    }
}

TEST (ChordAt, ChromaticSlotsUseTheirQualityRowAndReportTheStoredQuality)
{
    auto chain = chainOf ({ chromatic (10, 7), chromatic (0, -1), chromatic (2, 40) });

    const auto bFlat7 = chain.chordAt (0, 0, 0);
    EXPECT_EQ (notesOf (bFlat7), "10:0 4 7 10");
    EXPECT_EQ (bFlat7.quality, 7);

    // The notes fall back to the first quality row, the major triad, but the chord still reports
    // the stored -1. Code that reads quality must be ready for a value outside the table.
    const auto negative = chain.chordAt (1, 0, 0);
    EXPECT_EQ (notesOf (negative), "0:0 4 7");
    EXPECT_EQ (negative.quality, -1);

    // Quality 40 is past the table and reads its last row, a major seventh chord with 14 and 18 on
    // top.
    EXPECT_EQ (notesOf (chain.chordAt (2, 0, 0)), "2:0 4 7 11 14 18");
}

TEST (ChordAt, SlashBassIsDroppedWhenItEqualsTheRoot)
{
    auto onRoot = diatonic (0);
    onRoot.bassSemi = 0;
    auto overE = diatonic (0);
    overE.bassSemi = 4;
    // The root here is 7, so the bass 23 % 12 = 11 differs from it and is kept.
    auto wrapped = diatonic (4);
    wrapped.bassSemi = 23;  // a reader passes large values through: still pitch class 11

    const auto chain = chainOf ({ onRoot, overE, wrapped });
    EXPECT_EQ (chain.chordAt (0, 0, 0).bass, -1);
    EXPECT_EQ (chain.chordAt (1, 0, 0).bass, 4);
    EXPECT_EQ (chain.chordAt (2, 0, 0).bass, 11);
}

TEST (ChordAt, OutOfRangeIndexAndKeyModeStayInsideTheTables)
{
    theory::Progression chain;
    chain.count = theory::Progression::capacity;

    for (int i = 0; i < chain.count; ++i)
        chain.slots[(size_t) i] = diatonic (i % 7);

    // The mode is clamped when it is read, not when it is stored: the slot keeps 99, while
    // keyInForce reports 8, the last row.
    chain.slots[31] = withKeyChange (diatonic (1), 3, 99);   // an unclamped mode from a damaged source

    EXPECT_EQ (notesOf (chain.chordAt (40, 0, 0)), notesOf (chain.chordAt (31, 0, 0)));
    EXPECT_EQ (notesOf (chain.chordAt (-3, 0, 0)), notesOf (chain.chordAt (0, 0, 0)));
    EXPECT_EQ (chain.keyInForce (31, 0, 0).mode, 8);
    EXPECT_EQ (notesOf (chain.chordAt (31, 0, 0)), notesOf (theory::diatonicChord (3, 8, 1, 0)));

    // With no slots at all, chordAt still answers, giving the major triad on the key that was
    // passed in.
    theory::Progression empty;
    EXPECT_EQ (notesOf (empty.chordAt (0, 5, 0)), "5:0 4 7");
}

TEST (Progression, CopiesAsPlainBytes)
{
    auto chain = chainOf ({ chromatic (3, 12, 0.5), withKeyChange (diatonic (2, 4), 9, 7) });

    theory::Progression copy;
    // A byte copy is valid only while Progression is trivially copyable. A string or vector member
    // in it or in Slot would break this.
    std::memcpy (&copy, &chain, sizeof (chain));

    EXPECT_EQ (copy.count, 2);
    EXPECT_EQ (copy.slots[0].toText(), chain.slots[0].toText());
    EXPECT_EQ (copy.slots[1].toText(), chain.slots[1].toText());
    // toText leaves out bars, so the duration needs its own check.
    EXPECT_EQ (copy.slots[0].bars, 0.5);

    const theory::Slot fresh;
    EXPECT_EQ (fresh.toText(), "0,0,0,0,0,-1,0");
    EXPECT_EQ (fresh.bars, 1.0);
    // Slots beyond count hold the same defaults as a fresh Slot.
    EXPECT_EQ (theory::Progression().slots[31].toText(), "0,0,0,0,0,-1,0");
}
