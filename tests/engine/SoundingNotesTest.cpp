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

    std::vector<Message> messagesOf (const juce::MidiBuffer& midi)
    {
        std::vector<Message> result;
        for (const auto metadata : midi)
        {
            const auto m = metadata.getMessage();
            result.push_back ({ metadata.samplePosition, m.isNoteOn(), m.getChannel(), m.getNoteNumber(),
                                m.isNoteOn() ? (int) m.getVelocity() : 0 });
        }
        return result;
    }

    /** Every started note must be ended exactly once: true when the buffer leaves nothing hanging. */
    bool everyNoteOnIsEnded (const juce::MidiBuffer& midi)
    {
        std::map<std::pair<int, int>, int> open;
        for (const auto& m : messagesOf (midi))
        {
            auto& count = open[{ m.channel, m.note }];
            count += m.on ? 1 : -1;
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

TEST_F (SoundingNotesTest, StrikingASoundingPitchEndsItFirstAtTheSameSample)
{
    table.start (midi, 1, 60, 90, 10, 1000, SoundingNotes::patternNotes);
    table.start (midi, 1, 60, 100, 20, 2000, SoundingNotes::patternNotes);
    table.start (midi, 2, 60, 100, 20, 2000, SoundingNotes::patternNotes);

    const auto m = messagesOf (midi);
    ASSERT_EQ (m.size(), 4u);
    EXPECT_TRUE (m[0].on);
    EXPECT_FALSE (m[1].on);
    EXPECT_EQ (m[1].sample, 20);
    EXPECT_TRUE (m[2].on);
    EXPECT_EQ (m[2].velocity, 100);
    EXPECT_EQ (table.size(), 2);
}

TEST_F (SoundingNotesTest, IgnoresPitchesOutsideMidiAndClampsVelocity)
{
    table.start (midi, 1, 128, 90, 0, 10, SoundingNotes::patternNotes);
    table.start (midi, 1, -1, 90, 0, 10, SoundingNotes::patternNotes);
    table.start (midi, 1, 60, 300, 0, 10, SoundingNotes::patternNotes);
    table.start (midi, 1, 61, 0, 0, 10, SoundingNotes::patternNotes);

    const auto m = messagesOf (midi);
    ASSERT_EQ (m.size(), 2u);
    EXPECT_EQ (m[0].velocity, 127);
    EXPECT_EQ (m[1].velocity, 1);
}

TEST_F (SoundingNotesTest, FullTableEndsTheSoonestNoteInsteadOfLeavingOneHanging)
{
    for (int i = 0; i < SoundingNotes::capacity; ++i)
        table.start (midi, 1 + i / 128, i % 128, 90, 0, 1000 + (i == 77 ? -500 : i), SoundingNotes::patternNotes);

    ASSERT_EQ (table.size(), SoundingNotes::capacity);
    midi.clear();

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
    for (int i = 0; i < 600; ++i)
        table.start (midi, 3 + i % 4, i % 128, 90, i % 64, 100 + i, SoundingNotes::patternNotes);

    table.endAll (midi, 63);
    EXPECT_EQ (table.size(), 0);
}

TEST_F (SoundingNotesTest, EveryStartedNoteIsEndedOnce)
{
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
    table.start (midi, 1, 67, 90, 0, 0, 60);
    midi.clear();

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
