/*
 * Plays drum notes from a made-up kit through the voice pool and reads the result from the
 * rendered samples. startDrumVoice maps a note to a piece, picks layer and variant and claims a
 * voice; renderDrumVoices then moves the voices on and frees them at their end. The fixture holds
 * the pool, the round-robin counts and the kit, so state carries over between calls within a test
 * until freeDrumVoices empties the pool.
 */
#include <engine/engine.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
    /** A kit whose every sound holds a constant: left 1 + layer, right 1 + round robin. */
    std::unique_ptr<drums::KitData> markedKit (int frames)
    {
        auto kit = std::make_unique<drums::KitData>();
        for (int piece = 0; piece < drums::pieceCount; ++piece)
            for (int layer = 0; layer < drums::layerCount; ++layer)
                for (int rr = 0; rr < drums::roundRobinCount; ++rr)
                {
                    auto& sound = kit->sounds[piece][layer][rr];
                    sound.setSize (2, frames);
                    sound.clear();
                    // Constants make one output sample enough to identify a sound. At velocity 127
                    // the gain is 1, so a right channel of 2.0 means variant 1; the left channel
                    // reads gain × (1 + layer).
                    juce::FloatVectorOperations::fill (sound.getWritePointer (0), 1.0f + (float) layer, frames);
                    juce::FloatVectorOperations::fill (sound.getWritePointer (1), 1.0f + (float) rr, frames);
                }
        return kit;
    }

    struct DrumVoicesTest : public testing::Test
    {
        // 2,000 frames outlast the choke tests, which render about 600 samples at most, so no
        // voice there ends by itself.
        std::unique_ptr<drums::KitData> kit = markedKit (2000);
        drums::DrumVoices voices {};
        drums::RoundRobins roundRobins {};
        juce::AudioBuffer<float> out { 2, 512 };

        bool start (int note, int velocity, int samplePosition = 0)
        {
            return drums::startDrumVoice (voices, roundRobins, *kit, note, velocity, samplePosition);
        }

        void render (int numSamples, double step = 1.0)
        {
            // The buffer is resized to the block and cleared, so a sample no voice plays on reads
            // as zero. The step is how many source frames one output sample advances.
            out.setSize (2, numSamples, false, false, true);
            out.clear();
            drums::renderDrumVoices (voices, out, numSamples, 1.0f, step);
        }

        int voicesInUse (int piece = -1) const
        {
            int count = 0;
            // A voice is in use as long as it points to a sample; a negative piece counts the
            // whole pool.
            for (const auto& voice : voices)
                count += voice.sample != nullptr && (piece < 0 || voice.piece == piece) ? 1 : 0;
            return count;
        }
    };
}

TEST_F (DrumVoicesTest, VelocityPicksTheLayerAndTheGainWithinIt)
{
    struct Case
    {
        int velocity, layer;
        float gain;
    };

    // The layers meet at 0.45 and 0.8 of full velocity: 57 / 127 = 0.449 is still layer 0, 58 /
    // 127 = 0.457 is layer 1, and 102 / 127 = 0.803 is layer 2. Within a layer the gain climbs
    // from 0.8 to 1.
    const Case cases[] = {
        { 57, 0, 0.8f + 0.2f * (57.0f / 127.0f) / 0.45f },              // ≈ 1.0
        { 58, 1, 0.8f + 0.2f * (58.0f / 127.0f - 0.45f) / 0.35f },      // ≈ 0.804
        { 101, 1, 0.8f + 0.2f * (101.0f / 127.0f - 0.45f) / 0.35f },
        { 102, 2, 0.8f + 0.2f * (102.0f / 127.0f - 0.8f) / 0.2f },
        { 127, 2, 1.0f },
        { 1, 0, 0.8f + 0.2f * (1.0f / 127.0f) / 0.45f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.velocity);
        // Without this the earlier hits would still ring and add to the sample that is read.
        drums::freeDrumVoices (voices);
        ASSERT_TRUE (start (38, c.velocity));
        render (4);
        EXPECT_NEAR (out.getSample (0, 0), c.gain * (1.0f + (float) c.layer), 1.0e-5f);
    }

    EXPECT_NEAR (drums::gainInLayer (57.0f / 127.0f, 0), 1.0f, 1.0e-3f);
    EXPECT_NEAR (drums::gainInLayer (58.0f / 127.0f, 1), 0.804f, 1.0e-3f);
}

TEST_F (DrumVoicesTest, RoundRobinAlternatesFromTheSecondVariant)
{
    // The count moves on before it is used, so the first hit plays variant 1. Freeing the voices
    // does not reset it.
    for (const auto variant : { 1, 0, 1 })
    {
        drums::freeDrumVoices (voices);
        ASSERT_TRUE (start (38, 127));
        render (1);
        EXPECT_FLOAT_EQ (out.getSample (1, 0), 1.0f + (float) variant);
    }

    // Each piece keeps its own count.
    drums::freeDrumVoices (voices);
    ASSERT_TRUE (start (36, 127));
    render (1);
    // After the snare's 1, 0, 1 a shared count would give variant 0 here and read 1.0.
    EXPECT_FLOAT_EQ (out.getSample (1, 0), 2.0f);
}

TEST_F (DrumVoicesTest, NotesMapToPiecesOrPlayNothing)
{
    const std::pair<int, int> notes[] = {
        { 34, -1 }, { 35, 0 }, { 36, 0 }, { 37, 2 }, { 40, 1 }, { 43, 7 }, { 44, 5 }, { 46, 6 }, { 50, 8 },
        { 57, 9 }, { 58, -1 }, { 59, 10 }, { 60, -1 }, { 64, 15 }, { 65, -1 }, { 69, 14 }, { 74, -1 }, { 77, 16 },
        { 81, -1 }, { 82, 14 }, { 83, -1 }, { 127, -1 },
    };

    for (const auto& [note, piece] : notes)
    {
        SCOPED_TRACE (note);
        EXPECT_EQ (drums::pieceForNote (note), piece);
        // The kit has a sound for every piece, so the note mapping alone decides whether a voice
        // starts.
        EXPECT_EQ (start (note, 100), piece >= 0);
    }
}

TEST_F (DrumVoicesTest, ClosedHiHatChokesTheOpenHiHatOver400Samples)
{
    for (const auto closing : { 42, 44 })
    {
        SCOPED_TRACE (closing);
        drums::freeDrumVoices (voices);
        ASSERT_TRUE (start (46, 127));
        render (100);
        ASSERT_TRUE (start (closing, 127, 0));
        // The choked voice fades instead of being cut, so it still counts as in use.
        EXPECT_EQ (voicesInUse (6), 1);

        // 390 samples stay inside the fade of 400, and 12 more take it to 402, just past the end.
        render (390);
        EXPECT_EQ (voicesInUse (6), 1);
        render (12);
        EXPECT_EQ (voicesInUse (6), 0);
        EXPECT_EQ (voicesInUse(), 1);   // the closed hi-hat itself rings on
    }

    // A kick does not choke it.
    drums::freeDrumVoices (voices);
    ASSERT_TRUE (start (46, 127));
    ASSERT_TRUE (start (36, 127));
    render (600);
    EXPECT_EQ (voicesInUse (6), 1);
}

TEST_F (DrumVoicesTest, NoteOnStartsAtItsSampleAndPlaysToItsSoundsEnd)
{
    ASSERT_TRUE (start (38, 127, 100));
    render (512);
    EXPECT_EQ (out.getSample (0, 99), 0.0f);
    EXPECT_GT (out.getSample (0, 100), 0.0f);

    // At 48 kHz a sound of 2,000 frames at 44.1 kHz lasts about 2,000 × 48,000 / 44,100 output samples.
    drums::freeDrumVoices (voices);
    ASSERT_TRUE (start (38, 127));
    const auto step = 44100.0 / 48000.0;
    int sounding = 0;
    for (int block = 0; block < 10; ++block)
    {
        // The step is 0.91875, so the sound lasts about 1,999 / 0.91875 = 2,176 output samples.
        // Ten blocks of 256 give 2,560, enough to reach its end.
        render (256, step);
        for (int n = 0; n < 256; ++n)
            sounding += out.getSample (0, n) != 0.0f ? 1 : 0;
    }
    EXPECT_NEAR (sounding, 1999.0 / step, 2.0);
    EXPECT_EQ (voicesInUse(), 0);
}

TEST_F (DrumVoicesTest, FullPoolStealsTheVoiceFurthestIntoItsSound)
{
    for (int i = 0; i < drums::voiceCount; ++i)
    {
        ASSERT_TRUE (start (36, 127, i));   // voice 0 starts first, so it is furthest in
    }
    // The start offsets differ, so after this block each voice is at its own position and the
    // choice of which to steal is unambiguous.
    render (64);
    ASSERT_EQ (voicesInUse(), drums::voiceCount);

    ASSERT_TRUE (start (38, 127));
    // The snare, piece 1, has taken over the slot of the oldest kick.
    EXPECT_EQ (voices[0].piece, 1);
    EXPECT_EQ (voicesInUse (0), drums::voiceCount - 1);
}

TEST_F (DrumVoicesTest, KitWithoutTheSoundDropsTheHit)
{
    // The first snare hit at velocity 127 looks for exactly this sound: piece 1, layer 2, variant
    // 1.
    kit->sounds[1][2][1].setSize (0, 0);
    EXPECT_FALSE (start (38, 127));
    EXPECT_EQ (voicesInUse(), 0);
    EXPECT_TRUE (start (38, 127));   // the round robin moved on to the variant that exists
}
