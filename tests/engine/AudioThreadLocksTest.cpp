/*
 * Renders blocks through a processor with a fake host play head and checks that the rendering
 * thread makes no allocation and no mutex or condition call. Player owns the processor, host,
 * buffers and song position, and its countedBlocks opens a ScopedCount around a run of blocks.
 * Since those counts belong to the calling thread, the scope must be opened on the thread that
 * renders. The first test shows that the lock counter reacts at all, which gives the zero lock
 * counts in the others their meaning.
 */
#include "AllocationCounter.h"

#include <support/BuiltSamples.h>
#include <support/OfflineRender.h>
#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// What a block does on the audio thread, counted from the very first block on: no allocation, no pthread mutex
// or condition call (so no lock and no wait).
namespace
{
    struct Counted
    {
        std::size_t allocations = 0;
        std::size_t locks = 0;
    };

    struct Player
    {
        explicit Player (int size, bool hostPlays = true) : blockSize (size), buffer (2, size)
        {
            host.sampleRate = 48000.0;
            host.isPlaying = hostPlays;
            processor.setPlayHead (&host);
            processor.setRateAndBufferSizeDetails (48000.0, size);
            processor.prepareToPlay (48000.0, size);
            // Reserved before any counting starts, so that events written by the processor do not
            // have to grow the buffer inside a counted block.
            midi.ensureSize (8192);
        }

        // The host is declared after the processor and so is destroyed first; detaching it keeps
        // the processor from holding a pointer to a dead play head.
        ~Player() { processor.setPlayHead (nullptr); }

        void block()
        {
            // The position moves on by one block per call even when the host reports itself as
            // stopped.
            host.samplePosition = position;
            midi.clear();
            processor.processBlock (buffer, midi);
            position += blockSize;
        }

        Counted countedBlocks (int count)
        {
            const allocations::ScopedCount scope;
            for (int i = 0; i < count; ++i)
                block();
            // Both counts are read while the scope is still open and returned as plain numbers,
            // which can then cross to another thread.
            return { scope.count(), scope.lockCount() };
        }

        ChordPlayerProcessor processor;
        testsupport::FakePlayHead host;
        int blockSize;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        juce::int64 position = 0;
    };
}

TEST (AudioThreadLocks, CounterSeesMutexAndConditionCalls)
{
    if (! allocations::countsLocks())
        GTEST_SKIP() << "the sanitizers intercept the lock calls themselves";

    juce::CriticalSection section;
    std::mutex mutex;
    std::condition_variable condition;

    // Opened after the lock objects exist, so only their use is counted: two locks, one timed wait
    // and one signal.
    const allocations::ScopedCount scope;
    {
        const juce::ScopedLock held (section);
    }
    {
        std::unique_lock<std::mutex> held (mutex);
        condition.wait_for (held, std::chrono::milliseconds (1));
    }
    condition.notify_one();
    EXPECT_GE (scope.lockCount(), 3u);
}

TEST (AudioThreadLocks, FromTheFirstBlockOnNoBlockLocksOrAllocates)
{
    for (const auto size : { 64, 512, 4096 })
    {
        for (const auto hostPlays : { true, false })
        {
            SCOPED_TRACE (juce::String (size) + (hostPlays ? " playing" : " stopped"));
            // A new player for each combination, so that its very first block falls inside the
            // count.
            Player player (size, hostPlays);
            // 40 blocks of 4096 samples last about 3.4 seconds, close to the 3.2 seconds of 300
            // blocks of 512.
            const auto counted = player.countedBlocks (size == 4096 ? 40 : 300);
            EXPECT_EQ (counted.allocations, 0u);
            EXPECT_EQ (counted.locks, 0u);
        }
    }
}

TEST (AudioThreadLocks, ANewAudioThreadLocksAndAllocatesNothing)
{
    Player player (512);
    // Uses up first-block work on this thread, so what the next count could find is setup tied to
    // the new thread.
    player.countedBlocks (20);

    // Hosts move rendering to a thread of their own; its first blocks are the ones that would set anything up.
    Counted counted;
    // The scope opens and closes inside the lambda, leaving the cost of creating the thread out of
    // the count. The join makes the result readable here.
    std::thread audio ([&] { counted = player.countedBlocks (300); });
    audio.join();

    EXPECT_EQ (counted.allocations, 0u);
    EXPECT_EQ (counted.locks, 0u);
}

// Real instruments are published by the loader while the song plays: the notes that start on them afterwards
// take no lock and allocate nothing either.
TEST (AudioThreadLocks, InstrumentsPublishedMidSongChangeNothing)
{
    if (testsupport::builtSamplesFolder() == juce::File() || ! samples::index().isOpen())
        GTEST_SKIP() << "Quorvelle.samples is not built (cmake --build build --target quorvelle_samples)";

    Player player (512);
    auto& bank = *internals (player.processor).sampleBank;
    const auto row = player.processor.soundRowFor (0);
    if (bank.slot (row) != nullptr)
        GTEST_SKIP() << "the chord instrument was loaded before the song started";

    Counted counted;
    int blocksBefore = 0;
    {
        // One scope spans the blocks before, during and after the instrument appears.
        const allocations::ScopedCount scope;
        const auto started = std::chrono::steady_clock::now();

        // The limit of 30 seconds turns a load that never finishes into a failed assertion below
        // instead of a hang.
        while (bank.slot (row) == nullptr && std::chrono::steady_clock::now() - started < std::chrono::seconds (30))
        {
            player.block();
            ++blocksBefore;
            // Leaves the loader time to work; a block of 512 samples lasts 10.7 ms, so rendering
            // can still run ahead of real time.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }

        // About 4.3 seconds of further song, enough for new notes to start on the published
        // instrument.
        for (int i = 0; i < 400; ++i)
            player.block();

        counted = { scope.count(), scope.lockCount() };
    }

    ASSERT_NE (bank.slot (row), nullptr);
    EXPECT_GT (blocksBefore, 0);
    EXPECT_EQ (counted.allocations, 0u);
    EXPECT_EQ (counted.locks, 0u);

    int sampled = 0;
    auto& chords = internals (player.processor).chordSynth;
    for (int i = 0; i < chords.getNumVoices(); ++i)
        sampled += chords.getVoice (i)->isVoiceActive() && chords.getVoice (i)->getInstrument() != nullptr ? 1 : 0;
    // Without a sounding voice that has an instrument, the zero counts would say nothing about
    // sampled notes.
    EXPECT_GT (sampled, 0);
}
