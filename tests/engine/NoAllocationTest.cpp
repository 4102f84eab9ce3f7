/*
 * Checks that processBlock leaves the heap alone from its second block on, whichever clock drives
 * it. The helper sets up a fresh processor, renders one uncounted block and then counts over 1000
 * more. Another test first proves that the counter reacts to known allocations, without which a
 * result of zero would mean nothing.
 */
#include "AllocationCounter.h"

#include <engine/engine.h>
#include <support/OfflineRender.h>

#include <gtest/gtest.h>

namespace
{
    struct BlockRun
    {
        const char* what;
        bool hostPlays;
        bool ownClock;
        int blockSize;
    };

    std::size_t allocationsAfterTheFirstBlock (const BlockRun& run)
    {
        ChordPlayerProcessor processor;
        testsupport::FakePlayHead host;
        host.sampleRate = 48000.0;
        host.isPlaying = run.hostPlays;
        processor.setPlayHead (&host);
        processor.setRateAndBufferSizeDetails (48000.0, run.blockSize);
        processor.prepareToPlay (48000.0, run.blockSize);
        processor.published.playing = run.ownClock;

        juce::AudioBuffer<float> buffer (2, run.blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);

        processor.processBlock (buffer, midi);
        juce::int64 position = run.blockSize;

        std::size_t counted = 0;
        {
            const allocations::ScopedCount count;
            for (int i = 0; i < 1000; ++i, position += run.blockSize)
            {
                // Moves on by one block length each time, so the host reports an unbroken
                // timeline: 512, 1024, 1536 for blocks of 512.
                host.samplePosition = position;
                midi.clear();
                processor.processBlock (buffer, midi);
            }
            counted = count.count();
        }

        // The play head is declared after the processor and so destroyed before it; detaching it
        // leaves no dangling pointer.
        processor.setPlayHead (nullptr);
        return counted;
    }
}

TEST (NoAllocation, CounterSeesOperatorNewAndMalloc)
{
    const allocations::ScopedCount count;
    auto value = std::make_unique<int> (3);
    EXPECT_EQ (count.count(), 1u);

    if (allocations::countsMalloc())
    {
        // A MIDI buffer grows through the framework's own heap blocks, which use realloc.
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        EXPECT_GE (count.count(), 2u);
    }
}

TEST (NoAllocation, ProcessBlockAllocatesNothingAfterTheFirstBlock)
{
    // At most one clock runs in each row, and the last row covers a processor with neither.
    const BlockRun runs[] = {
        { "host plays", true, false, 512 },
        { "own clock", false, true, 64 },
        { "stopped", false, false, 128 },
    };

    for (const auto& run : runs)
    {
        SCOPED_TRACE (run.what);
        EXPECT_EQ (allocationsAfterTheFirstBlock (run), 0u);
    }
}
