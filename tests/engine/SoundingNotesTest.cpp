/*
 * Plays notes into a SoundingNotes table and reads back the MIDI it writes, to check that each
 * note-on gets one note-off at the right sample. Starting a note writes its note-on at an offset
 * inside the block and records an end on the absolute sample clock; expire, endOwner and endAll
 * write the note-offs. beginBlock ties the two scales together, so it comes before the starts
 * wherever a test compares ends with offsets. The table outlives a block, while the tests clear
 * the buffer to look at later events alone.
 */
#include <engine/engine.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
    struct Message
    {
        int sample;
        bool on;
        int channel, note, velocity;
    };

    // Lists events in buffer order: by sample, and in the order they were added where samples are
    // equal. The tests that put several events on one sample rely on this.
    std::vector<Message> messagesOf (const juce::MidiBuffer& midi)
    {
        std::vector<Message> result;
        for (const auto metadata : midi)
        {
            const auto m = metadata.getMessage();
            // JUCE's isNoteOn is false for a note-on of velocity 0, so such an event would be
            // listed as a note-off.
            result.push_back ({ metadata.samplePosition, m.isNoteOn(), m.getChannel(), m.getNoteNumber(),
                                m.isNoteOn() ? (int) m.getVelocity() : 0 });
        }
        return result;
    }

    /** Every started note must be ended exactly once: true when the buffer leaves nothing hanging. */
    bool everyNoteOnIsEnded (const juce::MidiBuffer& midi)
    {
        // Keyed by channel and note; a count is 1 while that key sounds and 0 otherwise.
        std::map<std::pair<int, int>, int> open;
        for (const auto& m : messagesOf (midi))
        {
            auto& count = open[{ m.channel, m.note }];
            count += m.on ? 1 : -1;
            // -1 means a note-off with nothing sounding, 2 a second note-on before the first was
            // ended.
            if (count < 0 || count > 1)
                return false;
        }

        for (const auto& [key, count] : open)
            if (count != 0)
                return false;

        return true;
    }

    class SoundingNotesTest : public ::testing::Test
    {
    protected:
        SoundingNotes table;
        juce::MidiBuffer midi;
    };
}

// A host may put the events of one sample in any order: a re-struck key never has its note-off and its new
// note-on at one sample, so that no order reads as a note of no length followed by a lost one.
TEST_F (SoundingNotesTest, StrikingASoundingPitchEndsItJustBeforeTheNewNote)
{
    table.beginBlock (1000, 512);
    table.start (midi, 1, 60, 90, 10, 2000, SoundingNotes::patternNotes);
    table.start (midi, 1, 60, 100, 20, 2000, SoundingNotes::patternNotes);
    // The same pitch on another channel is a separate key and ends nothing, which makes four
    // events and leaves two notes in the table.
    table.start (midi, 2, 60, 100, 20, 2000, SoundingNotes::patternNotes);

    const auto m = messagesOf (midi);
    ASSERT_EQ (m.size(), 4u);
    EXPECT_TRUE (m[0].on);
    EXPECT_FALSE (m[1].on);
    EXPECT_EQ (m[1].sample, 19);
    EXPECT_TRUE (m[2].on);
    EXPECT_EQ (m[2].sample, 20);
    EXPECT_EQ (m[2].velocity, 100);
    EXPECT_EQ (table.size(), 2);
}

TEST_F (SoundingNotesTest, ReStrikesNeverShareASampleWithTheirKeysNoteOff)
{
    struct Case
    {
        const char* what;
        int firstOffset;
        juce::int64 firstEnd;    // on the sample clock; the block starts at 1000
        // Calls endOwner at offset 200 before the second start, so the key has already been ended
        // there when it is struck again.
        bool endOwnerFirst;
        int offAt, onAt;
    };

    // With the block at 1000, an end of 1100 is offset 100, before the new note at 200, and
    // stands. An end of 1200 is offset 200 itself and moves to 199. A first note struck at 199
    // can't also end there, so its note-off takes 200 and the new note-on 201.
    const Case cases[] = {
        { "ends by itself before the new note: at its own end", 10, 1100, false, 100, 200 },
        { "would end with the new note: one sample before", 10, 1200, false, 199, 200 },
        { "would sound through it: one sample before", 10, 5000, false, 199, 200 },
        { "struck the sample before: the new note-on one later", 199, 5000, false, 200, 201 },
        { "its owner ended it at the new note's sample", 10, 5000, true, 200, 201 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SoundingNotes notes;
        juce::MidiBuffer buffer;
        notes.beginBlock (1000, 512);
        notes.start (buffer, 1, 60, 90, c.firstOffset, c.firstEnd, SoundingNotes::patternNotes);
        if (c.endOwnerFirst)
            notes.endOwner (buffer, SoundingNotes::patternNotes, 200);
        notes.start (buffer, 1, 60, 90, 200, 5000, SoundingNotes::patternNotes);

        const auto m = messagesOf (buffer);
        ASSERT_EQ (m.size(), 3u);
        EXPECT_FALSE (m[1].on);
        EXPECT_EQ (m[1].sample, c.offAt);
        EXPECT_TRUE (m[2].on);
        EXPECT_EQ (m[2].sample, c.onAt);
        EXPECT_TRUE (notes.contains (1, 60));
    }
}

TEST_F (SoundingNotesTest, AKeyStillSoundingAtTheBlocksFirstSampleIsStruckOneLater)
{
    table.beginBlock (0, 512);
    table.start (midi, 1, 64, 90, 100, 1024, SoundingNotes::patternNotes);
    // The end of 1024 lies past this block, so the note is carried into the next one.
    table.expire (midi, 0, 512);
    midi.clear();

    table.beginBlock (512, 512);
    // The sample before offset 0 belongs to the block already played, so the note-off takes 0 and
    // the note-on moves to 1.
    table.start (midi, 1, 64, 90, 0, 2000, SoundingNotes::patternNotes);

    auto m = messagesOf (midi);
    ASSERT_EQ (m.size(), 2u);
    EXPECT_FALSE (m[0].on);
    EXPECT_EQ (m[0].sample, 0);
    EXPECT_TRUE (m[1].on);
    EXPECT_EQ (m[1].sample, 1);

    // Ended by its owner at the sample it was meant for, it still ends after its note-on.
    table.endOwner (midi, SoundingNotes::patternNotes, 0);
    // The note-on sits at 1, so a request to end at 0 gives a note-off at 2.
    m = messagesOf (midi);
    ASSERT_EQ (m.size(), 3u);
    EXPECT_FALSE (m[2].on);
    EXPECT_EQ (m[2].sample, 2);

    // In a block of one sample there is no later sample: the note-off still comes first.
    SoundingNotes notes;
    juce::MidiBuffer buffer;
    notes.beginBlock (0, 1);
    notes.start (buffer, 1, 64, 90, 0, 10, SoundingNotes::patternNotes);
    notes.endOwner (buffer, SoundingNotes::patternNotes, 0);
    notes.start (buffer, 1, 64, 90, 0, 10, SoundingNotes::patternNotes);
    m = messagesOf (buffer);
    ASSERT_EQ (m.size(), 3u);
    EXPECT_TRUE (m[0].on);
    EXPECT_FALSE (m[1].on);
    EXPECT_TRUE (m[2].on);
}

TEST_F (SoundingNotesTest, TheSamePitchTwiceAtOneSampleIsOneNote)
{
    table.beginBlock (0, 512);
    table.start (midi, 1, 60, 90, 30, 400, SoundingNotes::patternNotes);
    // Adds neither an event nor an entry, but the note now ends at 450 instead of 400.
    table.start (midi, 1, 60, 80, 30, 450, SoundingNotes::patternNotes);
    EXPECT_EQ (table.size(), 1);

    table.expire (midi, 0, 512);
    const auto m = messagesOf (midi);
    ASSERT_EQ (m.size(), 2u);
    EXPECT_TRUE (m[0].on);
    EXPECT_EQ (m[0].sample, 30);
    EXPECT_FALSE (m[1].on);
    EXPECT_EQ (m[1].sample, 450);
}

TEST_F (SoundingNotesTest, IgnoresPitchesOutsideMidiAndClampsVelocity)
{
    table.start (midi, 1, 128, 90, 0, 10, SoundingNotes::patternNotes);
    table.start (midi, 1, -1, 90, 0, 10, SoundingNotes::patternNotes);
    table.start (midi, 1, 60, 300, 0, 10, SoundingNotes::patternNotes);
    // Velocity 0 has to become 1, as MIDI reads a note-on of velocity 0 as a note-off.
    table.start (midi, 1, 61, 0, 0, 10, SoundingNotes::patternNotes);

    const auto m = messagesOf (midi);
    ASSERT_EQ (m.size(), 2u);
    EXPECT_EQ (m[0].velocity, 127);
    EXPECT_EQ (m[1].velocity, 1);
}

TEST_F (SoundingNotesTest, FullTableEndsTheSoonestNoteInsteadOfLeavingOneHanging)
{
    // Each i gives a different channel and note. Number 77 ends at 500 and the others at 1000 or
    // later, which makes it the soonest.
    for (int i = 0; i < SoundingNotes::capacity; ++i)
        table.start (midi, 1 + i / 128, i % 128, 90, 0, 1000 + (i == 77 ? -500 : i), SoundingNotes::patternNotes);

    ASSERT_EQ (table.size(), SoundingNotes::capacity);
    midi.clear();

    // No entry is free, so note 77 is ended at the new note's own offset, 33, and its note-off is
    // written before the note-on.
    table.start (midi, 5, 64, 90, 33, 5000, SoundingNotes::composedMelody);
    EXPECT_EQ (table.size(), SoundingNotes::capacity);
    EXPECT_TRUE (table.contains (5, 64));
    EXPECT_FALSE (table.contains (1, 77));

    const auto m = messagesOf (midi);
    ASSERT_EQ (m.size(), 2u);
    EXPECT_FALSE (m[0].on);
    EXPECT_EQ (m[0].note, 77);
    EXPECT_EQ (m[0].sample, 33);
    EXPECT_TRUE (m[1].on);

    // However many notes are started, every note-on that was written can still be ended.
    midi.clear();
    // The ends from 100 to 699 come before those of the notes that fill the table, so the notes
    // just started are themselves among the first to be pushed out.
    for (int i = 0; i < 600; ++i)
        table.start (midi, 3 + i % 4, i % 128, 90, i % 64, 100 + i, SoundingNotes::patternNotes);

    // 63 is the largest offset used above, so no note-off comes before its note-on.
    table.endAll (midi, 63);
    EXPECT_EQ (table.size(), 0);
}

TEST_F (SoundingNotesTest, EveryStartedNoteIsEndedOnce)
{
    // Channel and pitch repeat together every 384 steps, so 1000 starts strike each key two or
    // three times, under owners -1 to -4.
    for (int i = 0; i < 1000; ++i)
        table.start (midi, 1 + i % 3, (i * 7) % 128, 90, 0, i % 5 == 0 ? 10 : 20 + i, -1 - i % 4);

    table.endAll (midi, 0);
    EXPECT_TRUE (everyNoteOnIsEnded (midi));
}

TEST_F (SoundingNotesTest, ExpiryEndsNotesAtTheirSampleAndKeepsWhiteKeyChords)
{
    table.start (midi, 1, 60, 90, 0, 1100, SoundingNotes::patternNotes);
    table.start (midi, 2, 36, 90, 0, 5000, SoundingNotes::patternNotes);
    table.start (midi, 1, 64, 90, 0, 900, SoundingNotes::composedMelody);
    // The owner here is the number 60, and the end of 0 doesn't end the note although it lies
    // before the block.
    table.start (midi, 1, 67, 90, 0, 0, 60);
    midi.clear();

    // Covers samples 1000 to 1511: the end at 1100 becomes offset 100, and the one at 900, already
    // past, is written at 0.
    table.expire (midi, 1000, 512);
    const auto m = messagesOf (midi);
    ASSERT_EQ (m.size(), 2u);

    std::map<int, int> endSampleOf;
    for (const auto& message : m)
        endSampleOf[message.note] = message.sample;

    EXPECT_EQ (endSampleOf[60], 100);
    EXPECT_EQ (endSampleOf[64], 0);
    EXPECT_TRUE (table.contains (2, 36));
    EXPECT_TRUE (table.contains (1, 67));
}

TEST_F (SoundingNotesTest, EndingByOwnerLeavesOtherOwners)
{
    table.start (midi, 1, 60, 90, 0, 100, SoundingNotes::patternNotes);
    table.start (midi, 3, 72, 90, 0, 100, SoundingNotes::composedMelody);
    table.start (midi, 10, 36, 90, 0, 100, SoundingNotes::drums);
    midi.clear();

    table.endOwner (midi, SoundingNotes::patternNotes, 0);
    EXPECT_EQ (table.size(), 2);
    EXPECT_FALSE (table.contains (1, 60));
    ASSERT_EQ (messagesOf (midi).size(), 1u);
    EXPECT_EQ (messagesOf (midi)[0].channel, 1);
}
