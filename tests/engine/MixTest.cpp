/*
 * Checks the mixing functions one by one on small hand-made inputs, without a processor. Step
 * positions come from a layer and a StepClock, which places a block on the bar grid; the step
 * volume at that position is the target that the envelope glides towards. The remaining tests
 * cover gain, reverb settings, clipping, metering and the sorting of notes by channel. The
 * expected numbers also record the exact formulas, so changing a constant in the mix means
 * changing it here.
 */
#include <engine/engine.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // The pattern spans steps * stepBeats quarter notes, so 16 steps of 0.5 make 8. Leaving out
    // the volumes gives a layer without step volumes.
    styles::Layer layerOf (int steps, double stepBeats, std::vector<float> volumes = {})
    {
        styles::Layer layer;
        layer.stepBeats = stepBeats;
        layer.steps.resize ((size_t) steps);
        layer.stepVolumes = std::move (volumes);
        return layer;
    }

    /** A block at quarter-note position q of a 4/4 grid whose bar `originBar` stands at `originPpq`. */
    mix::StepClock clockAt (double q, double originPpq = 0.0, double originBar = 0.0, double barLength = 4.0)
    {
        // The second value is the number of quarter notes per sample: 120 / (48,000 * 60) = 1 /
        // 24,000.
        return { q, 120.0 / (48000.0 * 60.0), barLength, originPpq, originBar };
    }
}

TEST (Mix, ReverbAmountSetsWetAndDry)
{
    // Amount 0.5 gives wet 0.55 * 0.5 = 0.275 and dry 1 - 0.35 * 0.5 = 0.825.
    const struct { float amount, wet, dry; } cases[] = {
        { 0.0f, 0.0f, 1.0f },
        { 0.5f, 0.275f, 0.825f },
        { 1.0f, 0.55f, 0.65f },
        { 2.0f, 0.55f, 0.65f },   // clamped
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amount);
        const auto parameters = mix::reverbParameters (c.amount);
        EXPECT_FLOAT_EQ (parameters.wetLevel, c.wet);
        EXPECT_FLOAT_EQ (parameters.dryLevel, c.dry);
        // Room size, damping, width and freeze mode do not depend on the amount.
        EXPECT_FLOAT_EQ (parameters.roomSize, 0.72f);
        EXPECT_FLOAT_EQ (parameters.damping, 0.45f);
        EXPECT_FLOAT_EQ (parameters.width, 1.0f);
        EXPECT_FLOAT_EQ (parameters.freezeMode, 0.0f);
    }
}

TEST (Mix, PartLevelIsFullFromNinetyAndLinearBelow)
{
    // The level is velocity / 90, held between 0 and 1: 45 gives 0.5, 127 stays at 1 and -5 at 0.
    const struct { int velocity; float level; } cases[] = { { 0, 0.0f }, { 45, 0.5f }, { 89, 89.0f / 90.0f },
                                                            { 90, 1.0f }, { 127, 1.0f }, { -5, 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.velocity);
        EXPECT_FLOAT_EQ (mix::partLevel (c.velocity), c.level);
    }
}

TEST (Mix, StepIndexFollowsTheBarGrid)
{
    const auto oneBar = layerOf (8, 0.5);       // spans one 4/4 bar
    const auto twoBars = layerOf (16, 0.5);     // spans two bars: odd bars start at step 8
    const auto dotted = layerOf (3, 0.5);       // 1.5 quarter notes: repeats by steps inside the bar
    const auto eighthsInThree = layerOf (6, 0.5);

    // Whole-bar patterns count from the bar number: q = 5 lies one quarter into bar 1, an odd bar,
    // so the index is 8 + 2 = 10. Bar -1 is odd too, which gives q = -3 the same 10 and rules out
    // a plain remainder of a negative number. The dotted pattern counts steps since the bar start:
    // q = 2 is step 4, and 4 % 3 = 1; at q = 4 a new bar starts it over at 0.
    const struct { const char* what; const styles::Layer* layer; mix::StepClock clock; int index; } cases[] = {
        { "bar start", &oneBar, clockAt (0.0), 0 },
        { "third step", &oneBar, clockAt (1.0), 2 },
        { "just before a step", &oneBar, clockAt (1.4999), 2 },
        { "next bar", &oneBar, clockAt (4.5), 1 },
        { "two-bar pattern, bar 0", &twoBars, clockAt (1.0), 2 },
        { "two-bar pattern, bar 1", &twoBars, clockAt (5.0), 10 },
        { "two-bar pattern, bar 2", &twoBars, clockAt (8.0), 0 },
        { "two-bar pattern, grid starts on bar 1", &twoBars, clockAt (1.0, 0.0, 1.0), 10 },
        { "two-bar pattern, grid anchored off zero", &twoBars, clockAt (3.0, 2.0, 0.0), 2 },
        { "two-bar pattern before the anchor", &twoBars, clockAt (-3.0), 10 },
        { "not whole bars: by steps", &dotted, clockAt (2.0), 1 },
        { "not whole bars: restarts with the bar", &dotted, clockAt (4.0), 0 },
        { "3/4: six eighths", &eighthsInThree, clockAt (3.5, 0.0, 0.0, 3.0), 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (mix::stepIndexAt (*c.layer, c.clock, 0), c.index);
    }

    // The offset counts in samples: one quarter note is 24,000 samples at 120 bpm and 48 kHz.
    EXPECT_EQ (mix::stepIndexAt (oneBar, clockAt (0.0), 24000), 2);
    // A layer without steps yields 0; there is no step count to wrap by.
    EXPECT_EQ (mix::stepIndexAt (layerOf (0, 0.5), clockAt (1.0), 0), 0);
}

TEST (Mix, StepVolumeReadsTheLayerAndDefaultsToOne)
{
    const auto layer = layerOf (4, 1.0, { 1.0f, 0.25f, 0.5f, 0.75f });
    EXPECT_FLOAT_EQ (mix::stepVolumeAt (layer, clockAt (1.0), 0), 0.25f);
    // q = 7 lies three quarters into bar 1, and the one-bar pattern repeats there, so step 3
    // applies.
    EXPECT_FLOAT_EQ (mix::stepVolumeAt (layer, clockAt (7.0), 0), 0.75f);
    // Steps without volumes leave the level alone.
    EXPECT_FLOAT_EQ (mix::stepVolumeAt (layerOf (4, 1.0), clockAt (1.0), 0), 1.0f);
}

TEST (Mix, StepEnvelopeMovesHalfWayPerChunkAsLinearRamps)
{
    // Every step has the same volume, so the target stays at 0.5 for the whole block and only the
    // glide shows.
    const auto layer = layerOf (8, 0.5, std::vector<float> (8, 0.5f));
    juce::AudioBuffer<float> a (2, 100), b (2, 100);
    for (auto* buffer : { &a, &b })
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer->getWritePointer (c), 1.0f, 100);

    float level = 1.0f;
    // `level` is read and written back, so the next block carries on where this one ended. Both
    // buffers get the same curve, multiplied by the scale of 0.3.
    mix::applyStepEnvelope (level, &layer, clockAt (0.0), 100, 0.3f, { &a, &b });

    // Chunks of 32, 32, 32 and 4 samples: 1 -> 0.75 -> 0.625 -> 0.5625 -> 0.53125.
    EXPECT_FLOAT_EQ (level, 0.53125f);

    for (auto* buffer : { &a, &b })
        for (int c = 0; c < 2; ++c)
        {
            const auto* s = buffer->getReadPointer (c);
            EXPECT_FLOAT_EQ (s[0], 0.3f);
            // Half way through the first chunk the ramp from 1 to 0.75 stands at 0.875, which
            // gives 0.2625 after scaling.
            EXPECT_NEAR (s[16], 0.3f * (1.0f - 0.25f * 16.0f / 32.0f), 1.0e-6f);
            // A chunk starts exactly at the value where the one before it was heading, so there is
            // no jump at the seam.
            EXPECT_NEAR (s[32], 0.3f * 0.75f, 1.0e-6f);
            EXPECT_NEAR (s[96], 0.3f * 0.5625f, 1.0e-6f);
        }

    // No layer: the target is 1, so a settled envelope leaves exactly the scale.
    juce::AudioBuffer<float> c (2, 64);
    c.clear();
    c.setSample (0, 10, 1.0f);
    c.setSample (1, 63, -1.0f);
    level = 1.0f;
    mix::applyStepEnvelope (level, nullptr, clockAt (0.0), 64, 0.3f, { &c });
    EXPECT_FLOAT_EQ (level, 1.0f);
    EXPECT_FLOAT_EQ (c.getSample (0, 10), 0.3f);
    EXPECT_FLOAT_EQ (c.getSample (1, 63), -0.3f);
}

TEST (Mix, SoftClipNeverExceedsFullScale)
{
    // The last two inputs lie far beyond the range where tanh still changes; they must end at 1
    // and -1, not overflow into infinity or NaN.
    const float inputs[] = { 0.0f, 0.5f, 1.0f, -1.0f, 4.0f, -4.0f, 1.0e6f, -1.0e30f };
    juce::AudioBuffer<float> buffer (2, (int) std::size (inputs));

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, inputs[i]);

    // The returned peak is exactly 1, because the huge inputs round to full scale in single
    // precision.
    EXPECT_EQ (mix::softClip (buffer, 2, buffer.getNumSamples()), 1.0f);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            SCOPED_TRACE (inputs[i]);
            EXPECT_LE (std::abs (buffer.getSample (c, i)), 1.0f);
            EXPECT_FLOAT_EQ (buffer.getSample (c, i), std::tanh (inputs[i]));
        }

    // The peak it returns is the clipped one, over the channels and samples it clipped.
    juce::AudioBuffer<float> quiet (2, 4);
    quiet.clear();
    quiet.setSample (0, 3, -0.5f);
    quiet.setSample (1, 1, 3.0f);
    // Only channel 0 is processed, so the 3.0 on channel 1 does not count, and the peak is
    // positive although the sample is negative.
    EXPECT_FLOAT_EQ (mix::softClip (quiet, 1, 4), std::tanh (0.5f));
    // The call above left channel 1 untouched, so its 3.0 is still there. With two samples per
    // channel, sample 3 of channel 0 now falls outside the range.
    EXPECT_FLOAT_EQ (mix::softClip (quiet, 2, 2), std::tanh (3.0f));
}

TEST (Mix, MeterRisesAtOnceAndFallsByPointNine)
{
    EXPECT_FLOAT_EQ (mix::nextMeterLevel (0.2f, 0.8f), 0.8f);
    EXPECT_FLOAT_EQ (mix::nextMeterLevel (0.8f, 0.0f), 0.72f);
    // The new peak wins whenever it exceeds 0.9 times the old level: 0.75 is above 0.72.
    EXPECT_FLOAT_EQ (mix::nextMeterLevel (0.8f, 0.75f), 0.75f);

    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    EXPECT_EQ (mix::peakOf (buffer, 2, 16), 0.0f);
    buffer.setSample (1, 7, -0.6f);
    EXPECT_FLOAT_EQ (mix::peakOf (buffer, 2, 16), 0.6f);
    // The only non-zero sample is on channel 1, which a count of one channel leaves out.
    EXPECT_EQ (mix::peakOf (buffer, 1, 16), 0.0f);
}

TEST (Mix, ChannelOfCountsSystemMessagesAsZero)
{
    // The channel is the low half of the status byte plus one: 0x99 gives 9 + 1 = 10.
    const juce::uint8 noteOn10[] = { 0x99, 36, 100 };
    const juce::uint8 control2[] = { 0xb1, 7, 100 };
    const juce::uint8 clock[] = { 0xf8 };
    const juce::uint8 running[] = { 60, 100 };

    EXPECT_EQ (mix::channelOf (noteOn10, 3), 10);
    EXPECT_EQ (mix::channelOf (control2, 3), 2);
    EXPECT_EQ (mix::channelOf (clock, 1), 0);
    // The first byte is below 0x80, so it is data and not a status byte, and there is no channel
    // to read.
    EXPECT_EQ (mix::channelOf (running, 2), 0);
    EXPECT_EQ (mix::channelOf (nullptr, 0), 0);
}

TEST (Mix, SoundingMasksSortNotesByPart)
{
    SoundingNotes notes;
    juce::MidiBuffer midi;
    notes.start (midi, 1, 60, 90, 0, 1000, SoundingNotes::patternNotes);
    notes.start (midi, 5, 100, 90, 0, 1000, SoundingNotes::patternNotes);   // any other channel: chords
    notes.start (midi, 2, 36, 90, 0, 1000, SoundingNotes::patternNotes);
    notes.start (midi, 3, 72, 90, 0, 1000, SoundingNotes::composedMelody);
    notes.start (midi, 10, 42, 90, 0, 1000, SoundingNotes::drums);          // nowhere

    // Counts of held keys, indexed by channel - 1 and then by note.
    std::array<std::array<int, 128>, 16> holds {};
    holds[3][127] = 1;  // a held key on channel 4 sounds 127
    // A count above one still sets a single bit, and the explicit 0 below sets none.
    holds[0][0] = 2;
    holds[15][64] = 0;

    const auto masks = mix::soundingMasks (notes, holds);
    // Two 64-bit words per part cover 128 notes: the first word holds notes 0 to 63 and the second
    // 64 to 127, so note 100 is bit 36 of the second.
    const auto bit = [] (int n) { return (juce::uint64) 1 << (n & 63); };

    // Words 0 and 1 belong to the chords, 2 and 3 to the bass, 4 and 5 to the melody, where the
    // held keys go as well.
    EXPECT_EQ (masks[0], bit (60));
    EXPECT_EQ (masks[1], bit (100));
    EXPECT_EQ (masks[2], bit (36));
    EXPECT_EQ (masks[3], 0u);
    EXPECT_EQ (masks[4], bit (0));
    EXPECT_EQ (masks[5], bit (72) | bit (127));
}

TEST (Mix, SoftClipFollowsTanhAcrossItsRange)
{
    // A sweep over ±12 in steps of 1e-4, in blocks of an odd length, so every lane of the vectorised loop and its
    // remainder is checked.
    constexpr int length = 241;
    juce::AudioBuffer<float> buffer (1, length);
    double worst = 0.0;

    for (int start = -120000; start < 120000; start += length)
    {
        for (int i = 0; i < length; ++i)
            buffer.setSample (0, i, (float) (start + i) * 1.0e-4f);

        mix::softClip (buffer, 1, length);

        for (int i = 0; i < length; ++i)
        {
            // Repeats the single-precision product that was stored, so the reference sees the same
            // input; computing it in double would add a rounding difference to the error.
            const auto x = (double) ((float) (start + i) * 1.0e-4f);
            worst = juce::jmax (worst, std::abs ((double) buffer.getSample (0, i) - std::tanh (x)));
            // From 9.1 on, 1 - tanh (x) is below 2.5e-8, less than half the step between 1 and the
            // next smaller float, so the nearest float is exactly 1. At 9.0 the difference is
            // still about 3.05e-8, just above that half step.
            if (std::abs (x) >= 9.1)
            {
                ASSERT_EQ (std::abs (buffer.getSample (0, i)), 1.0f) << x;
            }
        }
    }

    // A little more than three float steps just below 1, each about 6e-8.
    EXPECT_LT (worst, 2.0e-7);

    buffer.setSample (0, 0, 0.0f);
    buffer.setSample (0, 1, -0.0f);
    mix::softClip (buffer, 1, 2);
    EXPECT_EQ (buffer.getSample (0, 0), 0.0f);
    // -0.0f compares equal to 0.0f, so the sign of the zero is left open.
    EXPECT_EQ (buffer.getSample (0, 1), 0.0f);
}
