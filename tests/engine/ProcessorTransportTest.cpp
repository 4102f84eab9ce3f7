/*
 * Checks how the processor turns a host's transport into musical time, block by block. A test sets
 * up the fake host or a parameter, runs blocks at chosen sample positions, then reads the
 * published atomics and the block values behind them. Positions are in quarter notes, and each
 * block's start is compared with where the last one ended, so the order of blocks is part of each
 * case. The section tests also follow a handshake between the audio and message threads:
 * sectionSwitchState is 0 when idle, 1 while the audio side waits at a bar line, and 2 once the
 * variant has been switched.
 */
#include <engine/engine.h>
#include <support/OfflineRender.h>
#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

namespace
{
    // At 120 beats per minute this makes a quarter note 24,000 samples and a 4/4 bar 96,000, the
    // figures behind most positions below.
    constexpr double rate = 48000.0;

    /** A processor following a fake host, block by block. */
    struct HostedProcessor : public ::testing::Test
    {
        // The host and the processor must agree on the rate before prepareToPlay. The 4096 samples
        // prepared here cover the largest block the tests send, 4000.
        HostedProcessor()
        {
            processor.setPlayHead (&host);
            host.sampleRate = rate;
            processor.setRateAndBufferSizeDetails (rate, 4096);
            processor.prepareToPlay (rate, 4096);
        }

        // Members are destroyed in reverse order, so the host goes before the processor; the
        // pointer to it is cleared first.
        ~HostedProcessor() override { processor.setPlayHead (nullptr); }

        void set (const char* id, float value)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        // Quarter notes to samples: 4.0 at 120 bpm is 4 * 60 / 120 * 48000 = 96,000. Negative
        // distances work too, which the backward jump below uses.
        static juce::int64 samplesAt (double ppq, double bpm = 120.0)
        {
            return (juce::int64) std::llround (ppq * 60.0 / bpm * rate);
        }

        /** One block of numSamples starting at the host's sample position. */
        void block (juce::int64 start, int numSamples)
        {
            host.samplePosition = start;
            // The flags neither keep nor clear the old samples, and reuse the allocation when the
            // new size fits in it.
            buffer.setSize (2, numSamples, false, false, true);
            midi.clear();
            processor.processBlock (buffer, midi);
        }

        /** Blocks of the given size from start on; returns where the next one starts. */
        juce::int64 blocks (juce::int64 start, int numSamples, int count)
        {
            for (int i = 0; i < count; ++i, start += numSamples)
                block (start, numSamples);

            return start;
        }

        ChordPlayerProcessor processor;
        testsupport::FakePlayHead host;
        juce::AudioBuffer<float> buffer { 2, 4096 };
        juce::MidiBuffer midi;
    };
}

TEST_F (HostedProcessor, HostTempoIsClampedAndReplacesTheParameter)
{
    struct Case { bool reports; double bpm; float parameter; double expected; };
    // Host tempi are held to 20..400, so 10 becomes 20 and 500 becomes 400. At 133 the host wins
    // over the parameter's 90; when it reports no tempo, the 90 is used.
    const Case cases[] = { { true, 10.0, 120.0f, 20.0 }, { true, 500.0, 120.0f, 400.0 },
                           { true, 133.0, 90.0f, 133.0 }, { false, 133.0, 90.0f, 90.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        host.reportsTempo = c.reports;
        host.bpm = c.bpm;
        set ("tempo", c.parameter);
        block (0, 512);
        EXPECT_DOUBLE_EQ (processor.published.tempo.load(), c.expected);
        // Block length in quarter notes follows the clamped tempo: 512 samples at 20 bpm are about
        // 0.00356.
        EXPECT_NEAR (internals (processor).blockValues.blockLength, 512 * c.expected / (rate * 60.0), 1.0e-12);
    }
}

TEST_F (HostedProcessor, HostMeterIsRecordedAlwaysAndUsedOnlyOnAutomatic)
{
    struct Case { int numerator, denominator, timeSig; double bar, beat; };
    // A bar is numerator * 4 / denominator quarter notes, so 9/8 gives 4.5 with a dotted-quarter
    // beat of 1.5, while 7/8 counts in eighths of 0.5. The last two cases choose a fixed meter, so
    // the host's 9/8 and 3/4 are published but do not set the bar and beat.
    const Case cases[] = { { 9, 8, 0, 4.5, 1.5 }, { 7, 8, 0, 3.5, 0.5 }, { 9, 8, 2, 3.0, 1.0 }, { 3, 4, 5, 3.0, 1.5 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.numerator) + "/" + juce::String (c.denominator) + " timeSig " + juce::String (c.timeSig));
        host.numerator = c.numerator;
        host.denominator = c.denominator;
        set ("timeSig", (float) c.timeSig);
        block (0, 512);
        EXPECT_EQ (processor.published.hostTimeSigNumerator.load(), c.numerator);
        EXPECT_EQ (processor.published.hostTimeSigDenominator.load(), c.denominator);
        EXPECT_DOUBLE_EQ (internals (processor).blockValues.meter.barLength, c.bar);
        EXPECT_DOUBLE_EQ (internals (processor).blockValues.meter.beatLength, c.beat);
    }
}

TEST_F (HostedProcessor, NineEightBarsPlaceTheChainOnFourAndAHalfQuarterBars)
{
    host.numerator = 9;
    host.denominator = 8;
    block (samplesAt (9.0), 256); // the start of bar 2
    EXPECT_EQ (processor.published.playingSlot.load(), 2);
    // In 4/4, quarter 9 would also fall in slot 2, but at 2.25. The exact 2.0 is what shows that
    // the bars are 4.5 long.
    EXPECT_NEAR (processor.published.playPosition.load(), 2.0, 1.0e-9);
}

TEST_F (HostedProcessor, StartJustPastABarLineSnapsTheWindowToIt)
{
    // Blocks of 0.05 quarter notes at 120 beats per minute.
    const auto start = samplesAt (4.03);
    // The block covers 4.03 to 4.08, but its window is pulled back to 4.0 so that notes on the bar
    // line still sound. The end does not move, which makes this window 0.08 long, and the next
    // block carries on from 4.08 without a gap or overlap.
    block (start, 1200);

    EXPECT_TRUE (internals (processor).blockValues.restart);
    EXPECT_NEAR (internals (processor).blockValues.window.start, 4.0, 1.0e-9);
    EXPECT_NEAR (internals (processor).blockValues.window.end, 4.08, 1.0e-9);
    EXPECT_NEAR (processor.published.blockStartPosition.load(), 4.0, 1.0e-9);

    block (start + 1200, 1200);
    EXPECT_FALSE (internals (processor).blockValues.restart);
    EXPECT_NEAR (internals (processor).blockValues.window.start, 4.08, 1.0e-9);
}

TEST_F (HostedProcessor, AJumpIsARestartButAnExactContinuationIsNot)
{
    struct Case { double jump; bool restart; };
    // Small drifts are tolerated: 0.019 quarter notes (456 samples) still counts as continuous,
    // while 0.03 (720 samples) or a move backward restarts.
    const Case cases[] = { { 0.0, false }, { 0.019, false }, { 0.03, true }, { -8.0, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.jump);
        processor.prepareToPlay (rate, 4096);
        // Three adjoining blocks fix where the next one is due, so only the fourth block's start
        // decides the result.
        const auto next = blocks (samplesAt (16.0), 480, 3);
        block (next + samplesAt (c.jump), 480);
        EXPECT_EQ (internals (processor).blockValues.restart, c.restart);
    }
}

TEST_F (HostedProcessor, WithoutProjectBarsTheChainStartsWhereTheHostStarts)
{
    struct Case { bool dawBars; int slot; };
    // With project bars, bar 17 of a chain of four one-bar slots is slot 1. Without them, the
    // place where the host starts counts as slot 0.
    const Case cases[] = { { false, 0 }, { true, 17 % 4 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dawBars);
        set ("dawBars", c.dawBars ? 1.0f : 0.0f);
        host.isPlaying = false;
        // A stopped block first, so that the blocks after it are a fresh start of the transport.
        block (0, 512);

        host.isPlaying = true;
        const auto next = blocks (samplesAt (17 * 4.0), 512, 4);
        EXPECT_EQ (processor.published.playingSlot.load(), c.slot);

        // A bar later the chain moves on by one slot.
        block (next + samplesAt (4.0) - 4 * 512, 512);
        // The four blocks already played were taken off again, so this block began exactly one bar
        // after the start. Getting there skips most of a bar, yet the chain keeps its origin and
        // moves on one slot.
        EXPECT_EQ (processor.published.playingSlot.load(), (c.slot + 1) % 4);
    }
}

TEST_F (HostedProcessor, SyncOffWithoutThePlayButtonStaysStopped)
{
    // The host is running, but with sync off it no longer starts the chain. -1 stands for no slot
    // and no chain position.
    set ("sync", 0.0f);
    blocks (samplesAt (8.0), 512, 3);
    EXPECT_FALSE (processor.published.uiPlaying.load());
    EXPECT_EQ (processor.published.playingSlot.load(), -1);
    EXPECT_DOUBLE_EQ (processor.published.chainPosition.load(), -1.0);
    EXPECT_DOUBLE_EQ (internals (processor).blockValues.window.start, 0.0);
}

TEST_F (HostedProcessor, OwnClockStartsAtZeroAndTheHostTakesOver)
{
    host.isPlaying = false;
    processor.published.playing = true;

    const auto next = blocks (0, 4000, 12); // 1 quarter note per 24,000 samples
    EXPECT_TRUE (processor.published.uiPlaying.load());
    // The position is the last block's start, with eleven blocks before it: 44,000 / 24,000 =
    // 1.833 quarter notes.
    EXPECT_NEAR (internals (processor).blockValues.position, 11 * 4000 / 24000.0, 1.0e-9);
    EXPECT_FALSE (internals (processor).blockValues.restart);

    host.isPlaying = true;
    block (next, 4000);
    // The host's start also clears the play flag, which is why it has to be set again below.
    EXPECT_FALSE (processor.published.playing.load());
    EXPECT_TRUE (internals (processor).blockValues.synced);

    // Pressing play again while the host has stopped starts the own clock from 0.
    host.isPlaying = false;
    processor.published.playing = true;
    block (next + 4000, 4000);
    EXPECT_DOUBLE_EQ (internals (processor).blockValues.position, 0.0);
    EXPECT_TRUE (internals (processor).blockValues.restart);
}

TEST_F (HostedProcessor, StoppingPublishesNoSlotAndEndsTheChordsAtZero)
{
    const auto next = blocks (samplesAt (6.0), 512, 4);
    // Quarter 6 is halfway through bar 1, hence slot 1.
    EXPECT_EQ (processor.published.playingSlot.load(), 1);

    host.isPlaying = false;
    block (next, 512);
    EXPECT_FALSE (processor.published.uiPlaying.load());
    EXPECT_EQ (processor.published.playingSlot.load(), -1);
    EXPECT_DOUBLE_EQ (processor.published.blockStartPosition.load(), 0.0);
    // Unlike the block start, playPosition is not reset. It keeps the start of the last playing
    // block: (6.0 + 0.064) / 4 = 1.516 bars.
    EXPECT_NEAR (processor.published.playPosition.load(), (6.0 + 3 * 512 / 24000.0) / 4.0, 1.0e-9);
}

TEST_F (HostedProcessor, TheChordToneMaskFollowsTheSlotInPlay)
{
    // Slot 1 of the default chain is iii7 in C: E G B D.
    blocks (samplesAt (4.5), 512, 2);
    EXPECT_EQ (processor.published.chordRoot.load(), 4);
    // One bit for each pitch class counted from C, so E, G, B and D set bits 4, 7, 11 and 2.
    EXPECT_EQ (processor.published.chordToneMask.load(), (1 << 4) | (1 << 7) | (1 << 11) | (1 << 2));
}

TEST_F (HostedProcessor, SectionSwitchStopsTheGenerationAtTheNextBarLine)
{
    // Blocks of 1/24 quarter note from 3.9 on: the third one holds the bar line at 4.
    auto next = blocks (samplesAt (3.9), 1000, 1);
    processor.published.pendingVariant = 1;

    // These two blocks span samples 94,600 to 96,600. The window of the second is cut at the bar
    // line at 96,000, so nothing of the old variant is generated past it.
    next = blocks (next, 1000, 2);
    EXPECT_EQ (processor.published.sectionSwitchState.load(), 1);
    EXPECT_DOUBLE_EQ (internals (processor).sectionSwitchPosition, 4.0);
    EXPECT_DOUBLE_EQ (internals (processor).blockValues.window.end, 4.0);

    // Nothing is generated while the message thread has not switched.
    next = blocks (next, 1000, 1);
    EXPECT_EQ (processor.published.sectionSwitchState.load(), 1);
    EXPECT_NEAR (internals (processor).blockValues.window.start, internals (processor).blockValues.window.end, 1.0e-12);

    processor.applyPendingSection(); // what the message thread's section timer does
    EXPECT_EQ (processor.published.sectionSwitchState.load(), 2);
    EXPECT_EQ (processor.activeVariant(), 1);
    EXPECT_EQ (processor.published.variantSwitchCount.load(), 1);

    // The missed start of the bar is played at the start of the next block.
    block (next, 1000);
    // This block begins at sample 97,600, about 4.067, but its window reaches back to 4.0 to make
    // up what was held. Taking the switch also returns the state to 0.
    EXPECT_EQ (processor.published.sectionSwitchState.load(), 0);
    EXPECT_DOUBLE_EQ (internals (processor).blockValues.window.start, 4.0);
}

TEST_F (HostedProcessor, ABarLineOnABlockBoundaryTakesTheSwitchThere)
{
    // Blocks that end exactly on the bar line at quarter 4 (96,000 samples): the switch waits for that bar
    // line, not the one after it, whatever the block size.
    for (const int size : { 480, 1000, 4000 })
    {
        processor.published.sectionSwitchState = 0;
        auto next = blocks (0, size, 1);
        processor.published.pendingVariant = 1;
        // One block has already run, so one fewer is needed: 200, 96 or 24 blocks in all end
        // exactly at sample 96,000. The last of them must claim the bar line although it lies at
        // its very end.
        next = blocks (next, size, (int) (samplesAt (4.0) / size) - 1);
        ASSERT_EQ (next, samplesAt (4.0)) << size;
        EXPECT_EQ (processor.published.sectionSwitchState.load(), 1) << size;
        EXPECT_NEAR (internals (processor).sectionSwitchPosition, 4.0, 1.0e-9) << size;

        // applyPendingSection is not called here, so the request and the state are cleared by hand
        // before the next block size.
        processor.published.pendingVariant = -1;
        processor.published.sectionSwitchState = 0;
    }
}

TEST_F (HostedProcessor, RealtimeRenderLeavesTheSwitchToTheMessageThread)
{
    auto next = blocks (samplesAt (3.9), 1000, 1);
    processor.published.pendingVariant = 2;
    // Six blocks reach sample 100,600, well past the bar line. However many follow, the audio side
    // only waits: the request stays pending until applyPendingSection runs.
    blocks (next, 1000, 6);
    EXPECT_EQ (processor.published.variantSwitchCount.load(), 0);
    EXPECT_EQ (processor.published.sectionSwitchState.load(), 1);
    EXPECT_EQ (processor.published.pendingVariant.load(), 2);
}

TEST_F (HostedProcessor, StoppingClearsAFinishedSwitch)
{
    blocks (samplesAt (3.9), 1200, 1);
    // Sets the state the message thread leaves after a switch, with no later playing block to take
    // it up; the stop has to clear it.
    processor.published.sectionSwitchState = 2;
    host.isPlaying = false;
    block (0, 512);
    EXPECT_EQ (processor.published.sectionSwitchState.load(), 0);
}

TEST_F (HostedProcessor, EmptyChainPublishesNothingWhileRunning)
{
    processor.replaceProgression ({});
    blocks (samplesAt (8.0), 512, 2);
    // The transport counts as playing even with no slots; only the slot and the chain position
    // report nothing.
    EXPECT_TRUE (processor.published.uiPlaying.load());
    EXPECT_EQ (processor.published.playingSlot.load(), -1);
    EXPECT_DOUBLE_EQ (processor.published.chainPosition.load(), -1.0);
}

TEST_F (HostedProcessor, ZeroSampleBlocksCountAsOneSample)
{
    // Copied before the block, because the clock must still advance by one when the block is
    // empty.
    const auto clock = internals (processor).sampleClock;
    block (0, 0);
    EXPECT_EQ (internals (processor).sampleClock, clock + 1);
    EXPECT_NEAR (internals (processor).blockValues.blockLength, 1.0 / 24000.0, 1.0e-12);
}
