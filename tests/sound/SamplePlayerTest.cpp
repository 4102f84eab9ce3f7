/*
 * Checks how a note picks one sample of an instrument and how that sample is then played.
 * Instruments are built in memory with known values, so the index, layer, rate and output can be
 * worked out by hand. The first group covers the choice and the note level. The second hands a
 * choice of sample index, layer and rate to a player through start(), then pulls output with
 * next() or render(). The last test uses next() as the reference that render() must match exactly.
 */
#include <sound/sound.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    /** A hand-made instrument: every entry of every layer filled with a short ramp unless told otherwise. */
    std::unique_ptr<synth::SampledInstrument> makeInstrument (int lowNote, int noteCount, int layers, int frames = 64)
    {
        // Loop points keep their defaults, which play as unlooped, so a test that wants a loop
        // sets loopStart and loopEnd itself.
        auto instrument = std::make_unique<synth::SampledInstrument>();
        instrument->lowNote = lowNote;
        instrument->noteCount = noteCount;
        instrument->layers = layers;

        for (int layer = 0; layer < layers; ++layer)
        {
            for (int i = 0; i < noteCount; ++i)
            {
                auto& entry = instrument->entries[layer][i];
                entry.channels = 1;
                entry.frames = frames;
                // Maps 16-bit values to floats; the player tests multiply by 32767 to get back to
                // the stored numbers.
                entry.scale = 1.0f / 32767.0f;
                entry.left.resize ((size_t) frames);
                // The ramp fits 16 bits up to frame 327 (32700). Longer samples need values of
                // their own, as the block test writes.
                for (int f = 0; f < frames; ++f)
                    entry.left[(size_t) f] = (std::int16_t) (f * 100);
            }
        }

        return instrument;
    }

    // Turns a rate back into a pitch shift: 2.0 gives 12, 0.5 gives -12.
    double semitones (double rate) { return 12.0 * std::log2 (rate); }
}

//==============================================================================
TEST (SampleChoice, NearestSampleThreeSemitonesApartPlaysTransposed)
{
    // Samples lie three semitones apart, so these 30 span notes 21 to 108 and the flute's 25 span
    // 24 to 96.
    const auto piano = makeInstrument (21, 30, 3);
    const auto flute = makeInstrument (24, 25, 1);

    // The index is the nearest sample, held within the instrument's range. Flute note 26 is two
    // above sample 0 but one below sample 1, so it takes 1 and plays a semitone down. Note 127
    // stops at sample 24, which is note 96, leaving 31 semitones to transpose.
    const struct
    {
        const synth::SampledInstrument* instrument;
        int note, sampleIndex;
        double semitones;
    } cases[] = {
        { flute.get(), 24, 0, 0 },  { flute.get(), 25, 0, 1 },   { flute.get(), 26, 1, -1 },
        { flute.get(), 27, 1, 0 },  { flute.get(), 10, 0, -14 }, { flute.get(), 96, 24, 0 },
        { flute.get(), 127, 24, 31 }, { flute.get(), 0, 0, -24 }, { piano.get(), 21, 0, 0 },
        { piano.get(), 108, 29, 0 }, { piano.get(), 107, 29, -1 }, { piano.get(), 106, 28, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "low note " << c.instrument->lowNote << ", note " << c.note);
        // The output rate has to equal the instrument's default sample rate, otherwise each
        // expected shift would carry an extra offset.
        const auto choice = synth::chooseSample (*c.instrument, c.note, 0.5f, 44100.0);
        EXPECT_EQ (choice.sampleIndex, c.sampleIndex);
        EXPECT_NEAR (semitones (choice.rate), c.semitones, 1.0e-9);
    }
}

TEST (SampleChoice, RateFollowsTheSampleAndOutputRates)
{
    auto flute = makeInstrument (24, 25, 1);
    // The rate is the sample rate over the output rate, times the transposition. Notes 24 and 36
    // hit samples exactly, leaving 48000 / 96000 = 0.5 and 48000 / 24000 = 2. Note 37 is one
    // semitone above sample 4, so with equal rates only the twelfth root of two remains.
    flute->sampleRate = 48000.0;

    EXPECT_NEAR (synth::chooseSample (*flute, 24, 1.0f, 96000.0).rate, 0.5, 1.0e-12);
    EXPECT_NEAR (synth::chooseSample (*flute, 36, 1.0f, 24000.0).rate, 2.0, 1.0e-12);
    EXPECT_NEAR (synth::chooseSample (*flute, 37, 1.0f, 48000.0).rate, std::exp2 (1.0 / 12.0), 1.0e-12);
}

TEST (SampleChoice, VelocityLayerThresholds)
{
    const auto one = makeInstrument (24, 25, 1);
    const auto two = makeInstrument (24, 25, 2);
    const auto three = makeInstrument (24, 25, 3);

    // A threshold belongs to the layer above it: 0.6 already picks layer 1 of two, while 0.42 and
    // 0.78 open layers 1 and 2 of three. Values just below each threshold pin the other side.
    const struct
    {
        const synth::SampledInstrument* instrument;
        float velocity;
        int layer;
    } cases[] = {
        { one.get(), 1.0f, 0 },     { two.get(), 0.0f, 0 },     { two.get(), 0.59f, 0 },  { two.get(), 0.6f, 1 },
        { two.get(), 1.0f, 1 },     { three.get(), 0.41f, 0 },  { three.get(), 0.42f, 1 }, { three.get(), 0.77f, 1 },
        { three.get(), 0.78f, 2 },  { three.get(), 1.0f, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.instrument->layers << " layers, velocity " << c.velocity);
        EXPECT_EQ (synth::chooseSample (*c.instrument, 40, c.velocity, 44100.0).layer, c.layer);
    }
}

TEST (SampleChoice, EmptyLoudEntryFallsBackToTheSoftLayerOfTheSameSample)
{
    // Notes 36 and 39 fall exactly on samples 5 and 6, since (36 - 21) / 3 = 5. The fallback goes
    // straight to layer 0, even when layer 1 of that sample is filled, and keeps the index so the
    // pitch stays right.
    auto piano = makeInstrument (21, 30, 3);
    piano->entries[2][5] = {};
    piano->entries[1][6] = {};

    EXPECT_EQ (synth::chooseSample (*piano, 36, 1.0f, 44100.0).layer, 0);  // sample 5, layer 2 empty
    EXPECT_EQ (synth::chooseSample (*piano, 36, 1.0f, 44100.0).sampleIndex, 5);
    EXPECT_EQ (synth::chooseSample (*piano, 36, 0.5f, 44100.0).layer, 1);  // layer 1 of sample 5 is there
    EXPECT_EQ (synth::chooseSample (*piano, 39, 0.5f, 44100.0).layer, 0);  // sample 6, layer 1 empty
    EXPECT_EQ (synth::chooseSample (*piano, 39, 1.0f, 44100.0).layer, 2);
}

// The level is gain times the row's gainFactor times a velocity curve. With one layer the expected
// values fit 0.25 + 0.75 * v * v, so 0.5 gives 0.4375. With more layers the curve starts at 0.55,
// because the softer recordings already carry part of the difference.
TEST (SampleChoice, LevelCurveIsSteeperWithoutVelocityLayers)
{
    auto one = makeInstrument (24, 25, 1);
    auto two = makeInstrument (24, 25, 2);
    one->gain = 2.0f;
    two->gain = 2.0f;
    const auto& row = synth::instruments[49]; // gainFactor 0.8

    EXPECT_FLOAT_EQ (synth::sampledNoteLevel (*one, row, 1.0f), 1.6f);
    EXPECT_FLOAT_EQ (synth::sampledNoteLevel (*one, row, 0.0f), 0.4f);
    EXPECT_FLOAT_EQ (synth::sampledNoteLevel (*one, row, 0.5f), 2.0f * 0.8f * 0.4375f);
    EXPECT_FLOAT_EQ (synth::sampledNoteLevel (*two, row, 0.0f), 2.0f * 0.8f * 0.55f);
    EXPECT_FLOAT_EQ (synth::sampledNoteLevel (*two, row, 1.0f), 1.6f);
}

//==============================================================================
TEST (SamplePlayer, InterpolatesLinearlyAndEndsAtTheLastFrame)
{
    const auto flute = makeInstrument (24, 25, 1, 8); // frames 0, 100, … 700
    synth::SamplePlayer player;
    // The braces hold sample index, layer and rate. At rate 0.5 the fourteen calls read positions
    // 0 to 6.5, so each adds half of the 100 between two frames.
    player.start (*flute, { 0, 0, 0.5 });

    for (int i = 0; i < 14; ++i)
    {
        SCOPED_TRACE (i);
        const auto s = player.next();
        EXPECT_NEAR (s.left * 32767.0f, 50.0f * (float) i, 1.0e-3f);
        EXPECT_EQ (s.left, s.right);
        EXPECT_FALSE (player.isFinished());
    }

    // Interpolation needs a following frame, so reaching the last one ends the sample: its 700 is
    // never heard. The call that finds the end returns silence and sets the finished state, and
    // later calls stay silent.
    EXPECT_EQ (player.next().left, 0.0f); // position 7 = frames - 1
    EXPECT_TRUE (player.isFinished());
    EXPECT_EQ (player.next().left, 0.0f);
}

TEST (SamplePlayer, StereoSampleReadsBothChannels)
{
    auto flute = makeInstrument (24, 25, 1, 8);
    auto& entry = flute->entries[0][0];
    entry.channels = 2;
    // A constant of opposite sign to the left ramp shows up swapped or duplicated channels. The
    // first call is dropped because the left ramp starts at zero.
    entry.right.assign (8, (std::int16_t) -1000);

    synth::SamplePlayer player;
    player.start (*flute, { 0, 0, 1.0 });
    player.next();
    const auto s = player.next();
    EXPECT_NEAR (s.left * 32767.0f, 100.0f, 1.0e-3f);
    EXPECT_NEAR (s.right * 32767.0f, -1000.0f, 1.0e-3f);
}

TEST (SamplePlayer, LoopWrapsBackAndNeverFinishes)
{
    auto flute = makeInstrument (24, 25, 1, 12);
    flute->loopStart[0][0] = 4;
    flute->loopEnd[0][0] = 10;

    synth::SamplePlayer player;
    player.start (*flute, { 0, 0, 1.5 });

    // Frame 10 holds 1000 and frame 11 holds 1100, so the upper limit on the output catches a read
    // beyond the loop end. The position may overshoot by less than one step before it wraps.
    for (int i = 0; i < 1000; ++i)
    {
        const auto s = player.next();
        ASSERT_FALSE (player.isFinished()) << i;
        ASSERT_LT (player.getPosition(), 10.0 + 1.5);
        ASSERT_GE (s.left * 32767.0f, 0.0f);
        ASSERT_LE (s.left * 32767.0f, 1000.0f);
    }

    // A rate above the loop's length still stays inside the sample.
    player.start (*flute, { 0, 0, 25.0 });
    // One step goes from 0 to 25. Taking off the loop length of 6 once would leave 19, still
    // beyond the 12 frames, so the wrap has to remove as many lengths as needed.
    for (int i = 0; i < 100; ++i)
        player.next();
    EXPECT_FALSE (player.isFinished());
}

// Entry 0 has one frame and entry 1 has none, so neither offers a pair to interpolate. Such a
// player must not report an end, unlike one that runs out of a longer sample.
TEST (SamplePlayer, EmptyOrOneFrameEntryIsSilentWithoutEnding)
{
    auto flute = makeInstrument (24, 25, 1, 1);
    flute->entries[0][1] = {};

    for (int index : { 0, 1 })
    {
        SCOPED_TRACE (index);
        synth::SamplePlayer player;
        player.start (*flute, { index, 0, 1.0 });
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (player.next().left, 0.0f);
        EXPECT_FALSE (player.isFinished());
    }
}

TEST (SamplePlayer, EntryClaimingMoreFramesThanStoredIsReadOnlyAsFarAsStored)
{
    auto flute = makeInstrument (24, 25, 1, 4);
    // Only 4 frames are stored, while the count and both loop points lie beyond them. The loop
    // must be ignored: at rate 1 the player ends at position 3, well within ten calls.
    flute->entries[0][0].frames = 1000;
    flute->loopEnd[0][0] = 900;
    flute->loopStart[0][0] = 100;

    synth::SamplePlayer player;
    player.start (*flute, { 0, 0, 1.0 });
    for (int i = 0; i < 10; ++i)
        player.next();
    EXPECT_TRUE (player.isFinished());
}

// A block gives exactly the samples next() gives one by one: through loop wraps (also rates above the loop's
// length), to the end of an unlooped sample (the silent sample where it ran out is the last one counted), for
// one- and two-channel entries, and for the degenerate entries that never finish.
TEST (SamplePlayer, BlockRenderIsNextSampleBySample)
{
    struct Case
    {
        int frames;
        int loopStart, loopEnd;
        bool stereo;
        double rate;
    };

    // Negative loop points mean no loop. Rate 0 holds the position still, and rate 25 steps over a
    // whole loop of 10 frames.
    const Case cases[] = {
        { 400, -1, -1, false, 1.0 },   { 400, -1, -1, false, 0.6180339 }, { 400, -1, -1, true, 2.9 },
        { 400, 120, 380, false, 1.0 }, { 400, 120, 380, true, 1.37 },     { 400, 390, 399, false, 0.45 },
        { 400, 100, 110, true, 25.0 }, { 400, 0, 399, false, 3.0 },       { 400, -1, -1, false, 0.0 },
        { 400, 50, 60, false, 0.0 },   { 1, -1, -1, false, 1.0 },         { 2, -1, -1, true, 0.3 },
        { 3000, 1000, 2990, true, 0.997 },
    };

    for (const auto& c : cases)
        for (const auto block : { 1, 3, 64, 500 })
        {
            SCOPED_TRACE (testing::Message() << c.frames << " frames, loop " << c.loopStart << "-" << c.loopEnd
                                             << (c.stereo ? " stereo" : " mono") << ", rate " << c.rate
                                             << ", blocks of " << block);
            auto instrument = makeInstrument (24, 25, 1, c.frames);
            auto& entry = instrument->entries[0][0];
            // Neighbouring values jump about, so reading a wrong frame shows. With f below 3000
            // the larger product stays near 314 million, which fits an int.
            for (int f = 0; f < c.frames; ++f)
                entry.left[(size_t) f] = (std::int16_t) ((f * 7919) % 20000 - 10000);
            if (c.stereo)
            {
                entry.channels = 2;
                entry.right.resize ((size_t) c.frames);
                for (int f = 0; f < c.frames; ++f)
                    entry.right[(size_t) f] = (std::int16_t) ((f * 104729) % 30000 - 15000);
            }
            instrument->loopStart[0][0] = c.loopStart;
            instrument->loopEnd[0][0] = c.loopEnd;

            synth::SamplePlayer one, blocks;
            one.start (*instrument, { 0, 0, c.rate });
            blocks.start (*instrument, { 0, 0, c.rate });

            std::vector<float> left ((size_t) block), right ((size_t) block);
            auto ended = false;

            // At least 3000 samples are needed: the last case moves 0.997 a step and passes its
            // loop end at 2990 only on the final one.
            for (int start = 0; start < 3000 && ! ended; start += block)
            {
                const auto taken = blocks.render (left.data(), right.data(), block);
                auto expectedTaken = block;

                // Compares the whole block, including what follows the end, so render() must fill
                // the rest with silence. For 400 frames at rate 1 in blocks of 64, call 399 finds
                // the end: that is i = 15 of the block at 384, so 16 are taken.
                for (int i = 0; i < block; ++i)
                {
                    const auto finishedBefore = one.isFinished();
                    const auto s = one.next();
                    ASSERT_EQ (left[(size_t) i], s.left) << "sample " << start + i;
                    ASSERT_EQ (right[(size_t) i], s.right) << "sample " << start + i;

                    if (expectedTaken == block && one.isFinished())
                        expectedTaken = finishedBefore ? i : i + 1;
                }

                ASSERT_EQ (taken, expectedTaken) << "block at " << start;
                ASSERT_EQ (blocks.isFinished(), one.isFinished());
                // Exact equality means render() must advance the position with the same rounding
                // as repeated next() calls.
                ASSERT_EQ (blocks.getPosition(), one.getPosition());
                ended = one.isFinished();
            }

            // An end needs an unlooped sample, at least two frames and a rate that moves.
            EXPECT_EQ (ended, c.loopStart < 0 && c.frames >= 2 && c.rate > 0.0);
        }
}
