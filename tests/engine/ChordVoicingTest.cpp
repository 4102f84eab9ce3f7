/*
 * Pins down how a chord becomes pitches, from the plain functions up to the cached lookup used
 * while playing. closeVoicing stacks a chord inside a range, voiceLeadVoicing picks the stack
 * nearest the previous chord, and applyVoicing reshapes such a stack by a numbered choice.
 * chordNotes builds on the chain, the melody and the previous slot, and keeps its results in a
 * GeneratorState. The tests compare exact MIDI pitches, in which 60 is C.
 */
#include "GenerationSupport.h"

#include <gtest/gtest.h>

using namespace generationsupport;

namespace
{
    // Lowest chord pitch, highest chord pitch and lowest bass pitch, in that order.
    const VoicingRange defaultRange { 53, 77, 31 };

    std::vector<int> closeOf (const theory::Chord& chord, int inversion, const VoicingRange& range = defaultRange)
    {
        ChordVoicing voicing;
        closeVoicing (voicing, chord, inversion, range);
        return pitchesOf (voicing);
    }
}

TEST (ChordVoicing, CloseVoicingTable)
{
    struct Case
    {
        const char* what;
        theory::Chord chord;
        int inversion;
        VoicingRange range;
        std::vector<int> expected;
    };

    // For a triad the inversion wraps around its three tones: 4 becomes 1 and -1 becomes 2. A
    // range narrower than an octave is widened upwards, so 60-62 behaves like 60-72. In the last
    // case G7 would be 67, 71, 74, 77; the two pitches above 72 drop an octave to 62 and 65.
    const Case cases[] = {
        { "C in 53-77", chordOf (0, ""), 0, defaultRange, { 60, 64, 67 } },
        { "inversion 1", chordOf (0, ""), 1, defaultRange, { 64, 67, 72 } },
        { "inversion 4 acts as 1", chordOf (0, ""), 4, defaultRange, { 64, 67, 72 } },
        { "inversion -1 acts as 2", chordOf (0, ""), -1, defaultRange, { 67, 72, 76 } },
        { "11 without third and fifth", chordOf (0, "11"), 0, { 48, 84, 31 }, { 48, 58, 62, 65 } },
        { "m11 without fifth", chordOf (0, "m11"), 0, { 48, 84, 31 }, { 48, 51, 58, 62, 65 } },
        { "13 without fifth", chordOf (0, "13"), 0, { 48, 84, 31 }, { 48, 52, 58, 62, 69 } },
        { "m13 without fifth and eleventh", chordOf (0, "m13"), 0, { 48, 84, 31 }, { 48, 51, 58, 62, 69 } },
        { "9 keeps five tones", chordOf (0, "9"), 0, { 48, 84, 31 }, { 48, 52, 55, 58, 62 } },
        { "narrow range acts as an octave", chordOf (0, ""), 0, { 60, 62, 31 }, { 60, 64, 67 } },
        { "fold into range", chordOf (7, "7"), 0, { 60, 72, 31 }, { 62, 65, 67, 71 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (closeOf (c.chord, c.inversion, c.range), c.expected);
    }
}

TEST (ChordVoicing, BassNoteIsTheLowestBassPitchAtOrAboveBassLo)
{
    ChordVoicing voicing;
    closeVoicing (voicing, chordOf (9, "m"), 0, defaultRange);
    // The bass limit is 31. The A at 21 is too low, so the next one, 33, is taken.
    EXPECT_EQ (voicing.bassNote, 33);
    // 128 lies above the highest MIDI pitch, 127, and so stands for no upper limit.
    EXPECT_EQ (voicing.ceiling, 128);

    auto slash = chordOf (0, "");
    // A slash bass is a pitch class that replaces the root in the bass: E at 28 is below 31, which
    // leaves 40.
    slash.bass = 4;
    closeVoicing (voicing, slash, 0, defaultRange);
    EXPECT_EQ (voicing.bassNote, 40);
}

TEST (ChordVoicing, VoiceLeadingMovesLeastAndUsesTheInversionOnlyWithoutAPreviousChord)
{
    ChordVoicing none, led;
    // The empty previous voicing makes inversion 1 count, and the result equals the close voicing
    // for it.
    voiceLeadVoicing (led, chordOf (0, ""), none, defaultRange, 1);
    EXPECT_EQ (pitchesOf (led), (std::vector<int> { 64, 67, 72 }));

    ChordVoicing next;
    // The requested inversion 2 has no say here. From 64, 67, 72 the F chord 65, 69, 72 moves by
    // only 1 + 2 + 0 semitones.
    voiceLeadVoicing (next, chordOf (5, ""), led, defaultRange, 2);
    EXPECT_EQ (pitchesOf (next), (std::vector<int> { 65, 69, 72 }));
    EXPECT_EQ (next.bassNote, 41);
}

TEST (ChordVoicing, VoicingChoices)
{
    struct Case
    {
        const char* what;
        std::vector<int> firstStage;
        theory::Chord chord;
        int voicing;
        std::vector<int> expected;
    };

    // Wide raises the middle of a triad an octave (64 to 76) but lowers the second note from the
    // top of a four-note chord (67 to 55). Leaving out the fifth applies to four notes, where 66
    // goes, and not to a bare triad. For empty fifths the third, 64, disappears and the root comes
    // in at 60.
    const Case cases[] = {
        { "close unchanged", { 60, 64, 67 }, chordOf (0, ""), 0, { 60, 64, 67 } },
        { "wide spreads the middle of a triad", { 60, 64, 67 }, chordOf (0, ""), 1, { 60, 67, 76 } },
        { "wide drops the second from the top", { 60, 64, 67, 71 }, chordOf (0, "maj7"), 1, { 55, 60, 64, 71 } },
        { "without fifth keeps a triad", { 60, 64, 67 }, chordOf (0, ""), 2, { 60, 64, 67 } },
        { "without fifth drops a flat fifth", { 60, 63, 66, 70 }, chordOf (0, "m7b5"), 2, { 60, 63, 70 } },
        { "empty fifths", { 64, 67, 72 }, chordOf (0, ""), 3, { 60, 67, 72 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ChordVoicing first, out;
        for (auto pitch : c.firstStage)
            first.notes[first.count++] = pitch;

        applyVoicing (out, first, c.chord, c.voicing, defaultRange);
        EXPECT_EQ (pitchesOf (out), c.expected);
    }
}

//==============================================================================
class ChordNotesTest : public ::testing::Test
{
protected:
    // The context is built from the chain and sees later edits of its slots, as the voice-leading
    // test needs, so the chain must be declared first and stay alive.
    theory::Progression chain = chainOf ({ diatonicSlot (0), diatonicSlot (3) });
    PatternContext context = contextFor (chain);
    GeneratorState state;
    std::vector<melody::Note> melody { { 0.0, 4.0, 62, 90 } };

    void underMelody()
    {
        // The context holds a raw pointer into the vector. Changing a note in place is fine, but
        // resizing the vector would call for another call of this method.
        context.melodyNotes = melody.data();
        context.melodyCount = (int) melody.size();
    }
};

TEST_F (ChordNotesTest, UnderMelodyLowersPitchesBelowTheLowestMelodyNote)
{
    underMelody();
    // The span gives slot, start, end and pass, with times in quarter notes. The C chord is 60,
    // 64, 67 and the melody note 62, so 64 and 67 drop an octave to 52 and 55 while 60 stays.
    const auto& voicing = chordNotes (state, context, { 0, 0.0, 4.0, 0 });
    EXPECT_EQ (pitchesOf (voicing), (std::vector<int> { 52, 55, 60 }));
    EXPECT_EQ (voicing.ceiling, 62);

    // The melody does not reach the second slot.
    const auto& next = chordNotes (state, context, { 1, 4.0, 8.0, 0 });
    EXPECT_EQ (pitchesOf (next), (std::vector<int> { 53, 57, 60 }));
    EXPECT_EQ (next.ceiling, 128);
}

TEST_F (ChordNotesTest, UnderMelodyKeepsTheChordWhenEveryPitchWouldFallTooLow)
{
    melody[0].pitch = 42;
    underMelody();
    const auto& voicing = chordNotes (state, context, { 0, 0.0, 4.0, 0 });
    EXPECT_EQ (pitchesOf (voicing), (std::vector<int> { 60, 64, 67 }));
    // The ceiling is reported even though the chord above it was left in place.
    EXPECT_EQ (voicing.ceiling, 42);
}

TEST_F (ChordNotesTest, MelodyOfTheSecondPassLiesOverTheSecondPass)
{
    underMelody();
    // Pass 1 starts at 8 quarter notes; the note lies over slot 0 of that pass only.
    const auto& voicing = chordNotes (state, context, { 0, 8.0, 12.0, 1 });
    EXPECT_EQ (voicing.ceiling, 62);
}

TEST_F (ChordNotesTest, CacheReturnsTheSameVoicingUntilASettingChanges)
{
    // Pass 3 with early times is enough here, as the test only looks at cache hits and not at
    // timing.
    const SlotSpan span { 1, 4.0, 8.0, 3 };
    // The returned reference points at the stored entry, so equal addresses prove a cache hit, and
    // inserted counts the misses.
    const auto* first = &chordNotes (state, context, span);
    EXPECT_EQ (state.inserted, 1u);

    const auto* again = &chordNotes (state, context, span);
    EXPECT_EQ (first, again);
    EXPECT_EQ (state.inserted, 1u);

    context.voicing = 3;
    chordNotes (state, context, span);
    EXPECT_EQ (state.inserted, 2u);

    context.chordLo = 48;
    const auto& moved = chordNotes (state, context, span);
    EXPECT_EQ (state.inserted, 3u);
    // Voicing 3 leaves out the third of F, 57, and the octave 65 completes the chord.
    EXPECT_EQ (pitchesOf (moved), (std::vector<int> { 53, 60, 65 }));

    // Velocity and timing are not part of the voicing.
    context.velocity = 10;
    chordNotes (state, context, span);
    EXPECT_EQ (state.inserted, 3u);
}

TEST_F (ChordNotesTest, VoiceLeadingFollowsThePreviousSlotAcrossPasses)
{
    context.voiceLead = true;
    // The two inversions differ so that it shows which one is used: slot 0 has no predecessor and
    // takes its 1, while slot 1 follows slot 0 and ignores its 2.
    chain.slots[0].inversion = 1;
    chain.slots[1].inversion = 2;

    const auto& c = chordNotes (state, context, { 0, 0.0, 4.0, 0 });
    EXPECT_EQ (pitchesOf (c), (std::vector<int> { 64, 67, 72 }));

    const auto& f = chordNotes (state, context, { 1, 4.0, 8.0, 0 });
    EXPECT_EQ (pitchesOf (f), (std::vector<int> { 65, 69, 72 }));

    // Slot 0 of the next pass leads on from slot 1 of this one: C closest to F's 65 69 72 is 64 67 72.
    const auto& again = chordNotes (state, context, { 0, 8.0, 12.0, 1 });
    EXPECT_EQ (pitchesOf (again), (std::vector<int> { 64, 67, 72 }));

    // A cleared cache starts afresh from the slot's inversion.
    state.clearCache();
    // With inversion 0 the fresh result, 53, 57, 60, cannot be confused with the led 65, 69, 72
    // that slot 1 gave before.
    chain.slots[1].inversion = 0;
    const auto& fresh = chordNotes (state, context, { 1, 12.0, 16.0, 1 });
    EXPECT_EQ (pitchesOf (fresh), (std::vector<int> { 53, 57, 60 }));
}
