#include "LiveInputRig.h"
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace
{
    /** 48 kHz, 120 bpm: a quarter note is 24,000 samples, a 4/4 bar 96,000. */
    SideChainCapture::BlockTiming timingAt (double position, int numSamples, bool plays = true)
    {
        SideChainCapture::BlockTiming timing;
        timing.hostPlays = plays;
        timing.position = position;
        timing.quartersPerSample = 1.0 / 24000.0;
        timing.blockLength = numSamples * timing.quartersPerSample;
        timing.barLength = 4.0;
        timing.tempo = 120.0;
        return timing;
    }

    /** Feeds a capture with blocks of a constant signal from a position for a number of seconds. */
    void feed (SideChainCapture& capture, double& position, double seconds, int blockSize = 480, bool plays = true)
    {
        juce::AudioBuffer<float> input (2, blockSize);
        input.clear();

        for (int done = 0; done < (int) (seconds * 48000.0); done += blockSize)
        {
            capture.mixInput (input, 2);
            capture.update (timingAt (position, blockSize, plays));
            position += blockSize / 24000.0;
        }
    }
}

TEST (SideChainCapture, DecimationFactorAndRateFollowTheSampleRate)
{
    const struct { double sampleRate; int factor; double rate; } cases[] = {
        { 48000.0, 4, 12000.0 }, { 44100.0, 4, 11025.0 }, { 96000.0, 9, 10666.67 }, { 8000.0, 1, 8000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        SideChainCapture capture;
        ASSERT_TRUE (capture.arm (c.sampleRate, 512));
        EXPECT_EQ (capture.factor, c.factor);
        EXPECT_NEAR (capture.rate, c.rate, 0.005);
        EXPECT_EQ (capture.capacity, (int) (capture.rate * 90.0));
        EXPECT_EQ (capture.mono.size(), 8192u);
        EXPECT_FALSE (capture.arm (c.sampleRate, 512));
    }
}

TEST (SideChainCapture, FinishingKeepsOnlyMoreThanHalfASecond)
{
    const struct { double seconds; int state; } cases[] = { { 0.3, SideChainCapture::idle }, { 1.0, SideChainCapture::done } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seconds);
        SideChainCapture capture;
        capture.arm (48000.0, 480);

        double position = 8.0;      // on a bar line: the capture starts at once
        feed (capture, position, c.seconds);
        ASSERT_EQ (capture.state.load(), SideChainCapture::capturing);

        capture.finish();
        feed (capture, position, 0.01);
        EXPECT_EQ (capture.state.load(), c.state);
    }
}

TEST (SideChainCapture, EndsWhenTheHostStopsJumpsBackOrAfterEightBars)
{
    SideChainCapture stopped;
    stopped.arm (48000.0, 480);
    double position = 0.0;
    feed (stopped, position, 0.2, 480, false);
    EXPECT_EQ (stopped.state.load(), SideChainCapture::armed);      // waits while the host is stopped
    feed (stopped, position, 3.0);     // bar line at quarter 4, 1.2 s before the stop
    ASSERT_EQ (stopped.state.load(), SideChainCapture::capturing);
    feed (stopped, position, 0.01, 480, false);
    EXPECT_EQ (stopped.state.load(), SideChainCapture::done);

    SideChainCapture jumped;
    jumped.arm (48000.0, 480);
    position = 16.0;
    feed (jumped, position, 1.0);
    position = 4.0;
    feed (jumped, position, 0.01);
    EXPECT_EQ (jumped.state.load(), SideChainCapture::done);

    SideChainCapture full;
    full.arm (48000.0, 480);
    position = 0.0;
    feed (full, position, 15.0);    // 8 bars at 120 bpm are 16 s
    EXPECT_EQ (full.state.load(), SideChainCapture::capturing);
    EXPECT_EQ (full.barsCaptured.load(), 7);
    feed (full, position, 1.1);
    EXPECT_EQ (full.state.load(), SideChainCapture::done);
    EXPECT_EQ (full.barsCaptured.load(), 8);
    EXPECT_NEAR (full.captured.load(), 16 * 12000, 120);

    SideChainCapture::Result result;
    ASSERT_TRUE (full.takeResult (result));
    EXPECT_EQ (result.samples.size(), (size_t) full.captured.load());
    EXPECT_EQ (result.rate, 12000.0);
    EXPECT_EQ (full.state.load(), SideChainCapture::idle);
    EXPECT_FALSE (full.takeResult (result));
}

TEST (SideChainCapture, CancelOnlyWhileArmed)
{
    SideChainCapture capture;
    capture.arm (48000.0, 480);
    capture.cancel();
    EXPECT_EQ (capture.state.load(), SideChainCapture::idle);
}

TEST (SideChainCapture, HostStartingAtBarThreeAndAHalfStartsAtTheExactSampleOfBarFour)
{
    // Bar 3.5 counted from 1 is quarter note 10; bar 4 starts at quarter 12, sample 288,000.
    liveinputrig::Rig rig;
    rig.host.isPlaying = true;
    rig.blockSize = 500;
    rig.prepare();
    ASSERT_TRUE (rig.processor.armSideChainCapture());

    const juce::int64 start = 240000;
    const juce::int64 barFour = 288000;
    auto& capture = rig.processor.sideChainCapture;

    for (juce::int64 at = start; at < barFour + 48000; at += rig.blockSize)
    {
        juce::AudioBuffer<float> buffer (2, rig.blockSize);
        for (int i = 0; i < rig.blockSize; ++i)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, (float) (at + i - barFour));   // the signal is its own sample index

        juce::MidiBuffer midi;
        rig.host.samplePosition = at;
        rig.processor.processBlock (buffer, midi);

        if (at + rig.blockSize <= barFour)
        {
            ASSERT_EQ (capture.state.load(), SideChainCapture::armed) << at;
        }
    }

    ASSERT_EQ (capture.state.load(), SideChainCapture::capturing);
    EXPECT_DOUBLE_EQ (capture.startPosition, 12.0);
    EXPECT_DOUBLE_EQ (capture.tempo, 120.0);
    EXPECT_EQ (capture.samples[0], 1.5f);      // the mean of samples 0..3 after the bar line
    EXPECT_EQ (capture.samples[1], 5.5f);
    EXPECT_GT (capture.level.load(), 1000.0f);
}

TEST (SideChainCapture, ArmingAgainNeverMovesTheBuffers)
{
    // A block of a capture cancelled a moment ago may still be writing the mono mix when the next arming runs.
    SideChainCapture capture;
    ASSERT_TRUE (capture.arm (8000.0, 512));
    const auto* samples = capture.samples.data();
    const auto* mono = capture.mono.data();
    EXPECT_EQ (capture.capacity, 8000 * 90);

    for (const double rate : { 96000.0, 16537.0, 44100.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        ASSERT_TRUE (capture.cancel());
        ASSERT_TRUE (capture.arm (rate, 4096));
        EXPECT_EQ (capture.samples.data(), samples);
        EXPECT_EQ (capture.mono.data(), mono);
        EXPECT_LE (capture.capacity, (int) capture.samples.size());
        EXPECT_EQ (capture.capacity, (int) (capture.rate * 90.0));
    }

    // Only a prepare, when no block runs, grows the mono mix for a larger block.
    capture.cancel();
    capture.prepare (16384);
    EXPECT_EQ (capture.mono.size(), 32768u);
}

TEST (SideChainCapture, ACancelAndTheStartAtABarLineNeverOverwriteEachOther)
{
    // The audio thread plays blocks that each hold a bar line; the interface arms and cancels as fast as it
    // can. Whoever moves the state first wins: a cancel that succeeded is never undone by the start, and a
    // start that came first is never turned back to idle by a cancel.
    SideChainCapture capture;
    capture.arm (48000.0, 480);
    capture.cancel();

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> input (2, 480);
        input.clear();
        while (running.load())
        {
            capture.mixInput (input, 2);
            capture.update (timingAt (7.99, 480));   // the bar line at quarter 8 falls inside every block
            blocks.fetch_add (1);
        }
    });

    const auto waitForBlocks = [&blocks] (int count)
    {
        const auto target = blocks.load() + count;
        while (blocks.load() < target)
            std::this_thread::yield();
    };

    int cancelled = 0, started = 0;
    for (int round = 0; round < 20000; ++round)
    {
        if (capture.state.load() == SideChainCapture::capturing)
        {
            capture.finish();
            waitForBlocks (3);
        }
        if (capture.state.load() == SideChainCapture::done)
        {
            SideChainCapture::Result result;
            capture.takeResult (result);
        }

        ASSERT_TRUE (capture.arm (48000.0, 480)) << capture.state.load();
        if (capture.cancel())
        {
            ++cancelled;
            waitForBlocks (2);
            ASSERT_EQ (capture.state.load(), SideChainCapture::idle) << round;
        }
        else
        {
            ++started;
            ASSERT_NE (capture.state.load(), SideChainCapture::idle) << round;
        }
    }

    running = false;
    audio.join();
    EXPECT_EQ (cancelled + started, 20000);
}
