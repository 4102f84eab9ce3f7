/*
 * Runs the processor's block callback with the port feed, the recording and an audio take all
 * switched on, and counts the allocations made over 56 blocks. Opening the port, arming, starting
 * the take and returning the marker all happen before the count begins. The checks after the count
 * show that all three paths were busy, so a zero cannot come from idle code.
 */
#include "AllocationCounter.h"
#include "PortRig.h"

#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

TEST (NoAllocation, PortFeedRecordingAndTakeAllocateNothingInTheBlock)
{
    portrig::Rig rig;
    auto& processor = rig.processor;
    auto log = std::make_shared<portrig::SentLog>();
    processor.published.dawPortOpen = false;
    processor.dawPortOpener = [&] (const juce::String&) -> std::unique_ptr<MidiDeviceOutput>
    {
        return std::make_unique<portrig::FakeOutput> (log);
    };
    processor.updateDawPort();
    ASSERT_TRUE (processor.published.dawPortOpen.load());

    processor.resetRecording();
    processor.published.recordingArmed = true;
    ASSERT_TRUE (processor.startAudioTake());

    juce::AudioBuffer<float> buffer (2, rig.blockSize);
    juce::MidiBuffer midi;
    // Reserved here because processBlock adds events to this buffer, and clear() keeps the storage
    // for the next block.
    midi.ensureSize (8192);

    rig.host.isPlaying = true;
    processor.processBlock (buffer, midi);
    rig.nowMs += 50.0;

    // The marker comes back, so the feed runs through the counted blocks (600 ms, under the 700 ms hold).
    midi.clear();
    // An id travels as two 7-bit controller values: 300 would arrive as 2 and 44.
    midi.addEvent (juce::MidiMessage::controllerEvent (16, 118, internals (processor).markerRing[0].id / 128), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (16, 119, internals (processor).markerRing[0].id % 128), 0);
    processor.processBlock (buffer, midi);
    ASSERT_EQ (internals (processor).lastEchoMs, rig.nowMs.load());

    std::size_t counted = 0;
    {
        const allocations::ScopedCount count;
        for (int i = 0; i < 56; ++i)
        {
            rig.nowMs += rig.blockMs();
            rig.host.samplePosition += rig.blockSize;
            midi.clear();
            processor.processBlock (buffer, midi);
        }
        // Read inside the scope, before the gtest checks, which may allocate.
        counted = count.count();
    }

    EXPECT_EQ (counted, 0u);
    EXPECT_TRUE (internals (processor).portSendingLastBlock);
    EXPECT_GT (internals (processor).recordingFifo.getNumReady(), 0);
    EXPECT_GT (processor.audioTake.takeLength.load(), 0);

    processor.stopAudioTake();
    processor.closeDawPort();
}
