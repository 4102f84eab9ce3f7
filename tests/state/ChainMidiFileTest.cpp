/*
 * Checks the building blocks of the chain's MIDI file directly, with no processor: meter, tempo,
 * file name, drum hits and the split into tracks. Times go in as quarter notes and come out as
 * ticks at 960 per quarter. All parts are first gathered in one sequence, from which the file is
 * then built, either as a single track or divided by channel.
 */
#include <state/state.h>

#include <gtest/gtest.h>

TEST (ChainMidiFile, TimeSignatureOfEachMeter)
{
    // Bar and beat are lengths in quarter notes, and power is the denominator's exponent, so 3
    // means eighths. A beat of 1.5 counts the bar in eighths: 4.5 * 2 = 9, giving 9/8. Other beats
    // count whole quarters, rounding 3.5 to 4 and 2.5 to 3.
    struct Case { double bar, beat; int numerator, power; };
    const Case cases[] = {
        { 4.0, 1.0, 4, 2 }, { 3.0, 1.0, 3, 2 }, { 2.0, 1.0, 2, 2 }, { 5.0, 1.0, 5, 2 },
        { 3.0, 1.5, 6, 3 }, { 6.0, 1.5, 12, 3 }, { 4.5, 1.5, 9, 3 },
        { 3.5, 0.5, 4, 2 },     // 7/8 rounds to four quarters
        { 2.5, 0.5, 3, 2 },     // halves away from zero
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bar) + " " + juce::String (c.beat));
        const auto signature = chainmidi::timeSignatureFor (c.bar, c.beat);
        EXPECT_EQ (signature.numerator, c.numerator);
        EXPECT_EQ (signature.denominatorPower, c.power);
    }
}

TEST (ChainMidiFile, TempoIsTruncatedToWholeMicroseconds)
{
    EXPECT_EQ (chainmidi::microsecondsPerQuarter (120.0), 500000);
    // 60,000,000 / 90 = 666666.67; rounding instead of truncating would give 666667.
    EXPECT_EQ (chainmidi::microsecondsPerQuarter (90.0), 666666);
    EXPECT_EQ (chainmidi::microsecondsPerQuarter (400.0), 150000);
}

TEST (ChainMidiFile, NameEscapesPrefixesAndCuts)
{
    struct Case { juce::StringArray symbols; int part; juce::String name; };
    const Case cases[] = {
        { { "Am", "F", "C", "G7" }, -1, "Am F C G7.mid" },
        { { "Am", "F", "C", "G7" }, 1, "Bass - Am F C G7.mid" },
        { { "Am", "F", "C", "G7" }, 3, "Drums - Am F C G7.mid" },
        { { "F#m7/C#" }, -1, "Fsm7_Cs.mid" },
        { { "Bm7b5", "Em7(b9)" }, -1, "Bm7b5 Em7(b9).mid" },
        { {}, -1, "Chord Progression.mid" },
        { {}, 2, "Melody - Chord Progression.mid" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (chainmidi::fileNameFor (c.symbols, c.part), c.name);
    }

    juce::StringArray many;
    for (int i = 0; i < 32; ++i)
        many.add ("C#maj7/G#");

    const auto name = chainmidi::fileNameFor (many, 0);
    // The name is cut to 80 characters, with the part's prefix included, and the 4 of ".mid" are
    // added after the cut. Uncut, the 32 symbols alone take 32 * 9 + 31 = 319.
    EXPECT_EQ (name.length(), 84);
    EXPECT_TRUE (name.startsWith ("Chords - Csmaj7_Gs Csmaj7_Gs"));
    EXPECT_TRUE (name.endsWith (".mid"));
}

TEST (ChainMidiFile, DrumHitsStayInsideTheChain)
{
    struct Case { double time; int velocity, onTick, offTick, level; };
    // A length of 0.12 quarters is 115.2 ticks, so a hit at 960 ends at 1075. For the hit at -0.02
    // the length counts from the corrected start, giving 115 and not 96. At 3.95 the end would be
    // 3907 and is pulled back to 4 * 960 = 3840.
    const Case cases[] = {
        { 1.0, 100, 960, 1075, 100 },       // 0.12 quarter notes long
        { -0.02, 100, 0, 115, 100 },        // humanized before 0: starts at 0
        { 3.95, 100, 3792, 3840, 100 },     // ends at the chain's end, not after it
        { 3.99, 100, 3830, 3840, 100 },
        { 2.0, 0, 1920, 2035, 1 },          // velocities 1..127
        { 2.0, 300, 1920, 2035, 127 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.time);
        juce::MidiMessageSequence sequence;
        chainmidi::addDrumHit (sequence, 38, c.velocity, c.time, 4.0);

        ASSERT_EQ (sequence.getNumEvents(), 2);
        const auto& on = sequence.getEventPointer (0)->message;
        const auto& off = sequence.getEventPointer (1)->message;
        EXPECT_TRUE (on.isNoteOn());
        EXPECT_EQ (on.getChannel(), 10);
        EXPECT_EQ (on.getNoteNumber(), 38);
        EXPECT_EQ (on.getVelocity(), c.level);
        EXPECT_EQ (juce::roundToInt (on.getTimeStamp()), c.onTick);
        EXPECT_TRUE (off.isNoteOff());
        EXPECT_EQ (off.getChannel(), 10);
        EXPECT_EQ (juce::roundToInt (off.getTimeStamp()), c.offTick);
    }

    // Humanized to the end or past it, the note would end before it starts.
    for (const auto time : { 4.0, 4.02 })
    {
        juce::MidiMessageSequence sequence;
        chainmidi::addDrumHit (sequence, 36, 100, time, 4.0);
        EXPECT_EQ (sequence.getNumEvents(), 0) << time;
    }
}

TEST (ChainMidiFile, SplitLeavesOutEmptyPartTracks)
{
    juce::MidiMessageSequence sequence;
    chainmidi::addTempoAndMeter (sequence, 120.0, 4.0, 1.0);
    // Drums go in before bass, yet the Bass track must come first: the order of tracks follows the
    // parts, not the events.
    sequence.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0.0);
    sequence.addEvent (juce::MidiMessage::noteOn (2, 40, (juce::uint8) 100), 0.0);

    const auto file = chainmidi::buildFile (sequence, true);
    EXPECT_EQ (file.getTimeFormat(), 960);
    // One track for tempo and meter plus the two parts that have notes; Chords and Melody are left
    // out.
    ASSERT_EQ (file.getNumTracks(), 3);

    juce::StringArray names;
    for (int i = 1; i < file.getNumTracks(); ++i)
        names.add (file.getTrack (i)->getEventPointer (0)->message.getTextFromTextMetaEvent());

    EXPECT_EQ (names.joinIntoString (","), "Bass,Drums");
    EXPECT_EQ (file.getTrack (0)->getNumEvents(), 2);
    EXPECT_EQ (chainmidi::buildFile (sequence, false).getNumTracks(), 1);
}
