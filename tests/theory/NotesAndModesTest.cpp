/*
 * Checks the chord and scale tables of the theory library and the note spelling built on them. A
 * pitch class, key and mode go through spellsWithFlats, whose answer picks the flat or sharp row
 * of noteNames; keyName takes the same route for a tonic and adds the mode's suffix. The remaining
 * tests walk the mode, quality and chord-type rows and check the shape that code indexing them by
 * position relies on. The tests share no mutable state, so they can run in any order.
 */
#include "ChainSupport.h"

#include <set>

namespace
{
    struct SpellingCase
    {
        int pc, key, mode;
        bool flats;
        const char* name;
    };

    // The same pitch can change spelling with the mode: pitch 8 in key 9 is Ab in mode 1 but G# in
    // mode 7, whose scale contains it. Key 3 in mode 1 has its parent major at 6, hence sharps,
    // while key 10 in mode 1 has it at 1, hence flats. Pitches 13 and -11 both wrap to 1 and must
    // read Db.
    constexpr SpellingCase spellingCases[] = {
        { 1, 0, 0, true, "Db" },   { 3, 0, 0, true, "Eb" },   { 8, 0, 0, true, "Ab" },  { 10, 0, 0, true, "Bb" },
        { 6, 0, 0, false, "F#" },  { 13, 0, 0, true, "Db" },  { -11, 0, 0, true, "Db" },
        { 6, 9, 1, false, "F#" },  { 8, 9, 1, true, "Ab" },   { 8, 9, 7, false, "G#" },
        { 10, 2, 1, true, "Bb" },  { 6, 4, 1, false, "F#" },  { 1, 4, 1, false, "C#" },
        { 6, 6, 0, false, "F#" },  { 8, 6, 0, false, "G#" },  { 10, 6, 0, false, "A#" }, { 1, 6, 0, false, "C#" },
        { 3, 6, 0, false, "D#" },  { 3, 3, 1, false, "D#" },  { 10, 3, 1, false, "A#" }, { 6, 11, 1, false, "F#" },
        { 3, 10, 1, true, "Eb" }, { 1, 10, 1, true, "Db" },  { 6, 5, 0, true, "Gb" },
    };
}

TEST (NoteSpelling, FollowsTheParentMajorKeyAndTheCircleOfFifths)
{
    for (const auto& c : spellingCases)
    {
        SCOPED_TRACE (testing::Message() << "pc " << c.pc << " key " << c.key << " mode " << c.mode);
        const auto flats = theory::spellsWithFlats (c.pc, c.key, c.mode);
        EXPECT_EQ (flats, c.flats);
        EXPECT_STREQ (theory::noteNames[flats ? 1 : 0][theory::pitchClass (c.pc)], c.name);
    }
}

TEST (NoteSpelling, NaturalNotesReadTheSameInBothTables)
{
    for (auto pc : { 0, 2, 4, 5, 7, 9, 11 })
        EXPECT_STREQ (theory::sharpNames[pc], theory::flatNames[pc]);

    for (auto pc : { 1, 3, 6, 8, 10 })
        EXPECT_STRNE (theory::sharpNames[pc], theory::flatNames[pc]);
}

TEST (NoteSpelling, OutOfRangeModeReadsTheLastRowInsteadOfPastTheTable)
{
    // Mode 40 must act as row 8 and mode -2 as row 0, for each of the twelve pitches.
    for (int pc = 0; pc < 12; ++pc)
    {
        EXPECT_EQ (theory::spellsWithFlats (pc, 9, 40), theory::spellsWithFlats (pc, 9, 8));
        EXPECT_EQ (theory::spellsWithFlats (pc, 9, -2), theory::spellsWithFlats (pc, 9, 0));
    }
}

TEST (KeyName, SpellsTheTonicByItsParentMajorAndAddsTheModeSuffix)
{
    struct Case { int key, mode; const char* name; };
    // The last row wraps key 14 to 2 and raises mode -1 to 0, giving "D"; mode 12 drops to 8,
    // giving "C mel".
    constexpr Case cases[] = {
        { 3, 2, "Eb dor" }, { 9, 1, "Am" },    { 6, 0, "F#" },    { 1, 0, "Db" },   { 10, 1, "Bbm" },
        { 3, 1, "D#m" },    { 4, 3, "E phr" }, { 5, 4, "F lyd" }, { 7, 5, "G mix" }, { 11, 6, "B loc" },
        { 9, 7, "A harm" }, { 9, 8, "A mel" }, { 0, 12, "C mel" }, { 14, -1, "D" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (theory::keyName (c.key, c.mode), c.name) << c.key << " " << c.mode;
}

TEST (Modes, EveryChurchModeIsARotationOfItsParentMajorScale)
{
    const std::set<int> major { 0, 2, 4, 5, 7, 9, 11 };

    for (int m = 0; m < theory::numModes; ++m)
    {
        SCOPED_TRACE (m);
        const auto& mode = theory::modes[m];
        EXPECT_EQ (mode.scale[0], 0);
        EXPECT_EQ (mode.isMinor, mode.scale[2] == 3);

        for (int i = 1; i < 7; ++i)
            EXPECT_LT (mode.scale[i - 1], mode.scale[i]);

        // Adding parentOffset moves the mode's steps into the parent's frame, with the parent
        // tonic at 0. With a minor offset of 9, a raised seventh step of 11 lands on 20, pitch
        // class 8, which the major set lacks.
        int outsideParent = 0;

        for (auto step : mode.scale)
            outsideParent += major.count (theory::pitchClass (mode.parentOffset + step)) == 0 ? 1 : 0;

        // The harmonic and melodic minor raise steps of their natural-minor parent.
        EXPECT_EQ (outsideParent, m == 7 ? 1 : (m == 8 ? 2 : 0));
    }
}

TEST (Modes, NamesComeInRowOrder)
{
    const auto names = theory::modeNames();
    ASSERT_EQ (names.size(), 9);
    EXPECT_EQ (names[0], juce::String::fromUTF8 ("Мажор (ионийский)"));
    EXPECT_EQ (names[1], juce::String::fromUTF8 ("Минор (эолийский)"));
    EXPECT_EQ (names[8], juce::String::fromUTF8 ("Мелодический минор"));

    for (int m = 0; m < 9; ++m)
        EXPECT_EQ (names[m], juce::String::fromUTF8 (theory::modes[m].name));
}

TEST (Qualities, RowsAreWellFormedAndDistinct)
{
    // A set drops duplicates, so sizes of 27 below fail if two rows share a suffix or an interval
    // list.
    std::set<std::string> suffixes;
    std::set<std::vector<int>> noteSets;

    for (const auto& q : theory::qualities)
    {
        SCOPED_TRACE (q.suffix);
        // Both bounds are asserted, not expected, because the loops and the range copy below use
        // count to index seven intervals.
        ASSERT_GE (q.count, 3);
        ASSERT_LE (q.count, 7);
        EXPECT_EQ (q.intervals[0], 0);

        for (int i = 1; i < q.count; ++i)
            EXPECT_LT (q.intervals[i - 1], q.intervals[i]);

        for (int i = q.count; i < 7; ++i)
            EXPECT_EQ (q.intervals[i], 0);

        suffixes.insert (q.suffix);
        noteSets.insert (std::vector<int> (q.intervals, q.intervals + q.count));
    }

    EXPECT_EQ (suffixes.size(), 27u);
    EXPECT_EQ (noteSets.size(), 27u);
    // The sets ignore order, so these rows pin positions: a quality is referred to by its index.
    EXPECT_STREQ (theory::qualities[0].suffix, "");
    EXPECT_STREQ (theory::qualities[9].suffix, "m7b5");
    EXPECT_STREQ (theory::qualities[24].suffix, "m13");
}

TEST (ChordTypes, StepsAndSizesMatchTriadSusSeventhAndNinth)
{
    // Steps are scale degrees counted from 0 at the chord root, so { 0, 2, 4 } is root, third and
    // fifth, and { 0, 3, 4 } puts the fourth in place of the third.
    const std::vector<std::vector<int>> expected { { 0, 2, 4 }, { 0, 1, 4 }, { 0, 3, 4 }, { 0, 2, 4, 6 }, { 0, 2, 4, 6, 8 } };

    for (int t = 0; t < theory::numChordTypes; ++t)
    {
        ASSERT_EQ (theory::chordSizes[t], (int) expected[(size_t) t].size());
        EXPECT_EQ (std::vector<int> (theory::chordSteps[t], theory::chordSteps[t] + theory::chordSizes[t]), expected[(size_t) t]);
    }
}
