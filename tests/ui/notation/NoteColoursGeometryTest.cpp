/*
 * Checks which part a sounding key is coloured for, how falling notes change colour with time, and
 * how notes are named. Each part of a Sounding is a mask with one bit per note.
 */
#include "ui/notation/NoteColours.h"

#include <gtest/gtest.h>

using namespace notecolours;

namespace
{
    // Takes notes 0 to 127 only: 72 lands in word 1, bit 8. The 1 is widened before the shift,
    // since shifting a 32-bit int by 32 or more is undefined.
    void set (juce::uint64 (&mask)[2], int note)
    {
        mask[note / 64] |= juce::uint64 (1) << (note % 64);
    }
}

TEST (NoteColoursGeometry, MelodyColoursOverChordsOverBass)
{
    Sounding sounding;
    sounding.root = 0;
    set (sounding.bass, 36);
    set (sounding.chord, 60);
    set (sounding.bass, 60);
    set (sounding.melody, 72);
    set (sounding.chord, 72);
    set (sounding.melody, 84);
    set (sounding.chord, 127);

    EXPECT_EQ (keyPart (sounding, 36), bassPart);
    EXPECT_EQ (keyPart (sounding, 60), chordPart);
    EXPECT_EQ (keyPart (sounding, 72), melodyPart);
    EXPECT_EQ (keyPart (sounding, 61), noPart);
    EXPECT_EQ (keyPart (sounding, 127), chordPart); // the second mask word
    EXPECT_EQ (keyPart (sounding, 128), noPart);

    EXPECT_TRUE (showsRootDot (sounding, 36));   // the bass part alone is enough
    // Coloured as melody, yet the chord holds 72 too, which is enough for the dot.
    EXPECT_TRUE (showsRootDot (sounding, 72));
    EXPECT_FALSE (showsRootDot (sounding, 84));  // melody only
    EXPECT_FALSE (showsRootDot (sounding, 127)); // not the root
}

TEST (NoteColoursGeometry, FallingNotesLightWhileSoundingAndFadeOnceDone)
{
    // A note counts as sounding from its start, inclusive, to its end, exclusive.
    const auto sounding = fallingNoteColour (false, false, true, 1.0, 2.0, 1.0);
    EXPECT_EQ (sounding.getARGB(), 0xFFFFA1A1u); // 255 - 0.8 * (255 - 0x8A) = 161.4
    EXPECT_EQ (fallingNoteColour (true, false, true, 0.0, 1.0, 1.0).getAlpha(), 0x4C);  // ends exactly now: past
    EXPECT_EQ (fallingNoteColour (false, true, true, 3.0, 4.0, 1.0).getARGB(), 0xCC7FE08Au);
    EXPECT_EQ (fallingNoteColour (false, false, false, 0.0, 1.0, 0.0).getARGB(), 0xCCFF8A8Au); // stopped: nothing lit
}

TEST (NoteColoursGeometry, NamesFollowTheKeysSpelling)
{
    EXPECT_STREQ (noteName (61, true), "Db");
    EXPECT_STREQ (noteName (61, false), "C#");
    // In C++ -2 % 12 is -2, so a negative note has to be wrapped to 10 to get its name.
    EXPECT_STREQ (noteName (-2, true), "Bb");
    EXPECT_STREQ (noteName (64, true), "E");
}
