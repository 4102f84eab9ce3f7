/*
 * Checks that an edit of the processor's chain takes effect as a whole. Each test passes a
 * function to editChain and then looks at the chain through copyProgression, along with the
 * selection or the total length in bars. The selection and concurrency tests use chains whose
 * slots repeat the chain's own length, so one copy is enough to tell whether two edits were mixed.
 * The last test edits on the test's own thread while a second thread renders blocks and a third
 * takes copies.
 */
#include <engine/engine.h>
#include <support/OfflineRender.h>
#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    /** A chain whose every slot carries its length: any mix of two such chains shows as a slot that disagrees. */
    void makeUniformChain (theory::Progression& chain, int count)
    {
        // The chain is emptied first, so inserting at chain.count appends, and a count of 0 leaves
        // it empty.
        chain = {};
        for (int i = 0; i < count; ++i)
        {
            theory::Slot slot;
            // Lengths seven apart share a degree (1 and 8 both give 1), so it is bars that tells
            // those two chains apart.
            slot.degree = count % 7;
            slot.bars = (double) count;
            chain.insertSlot (chain.count, slot);
        }
    }

    bool isUniform (const theory::Progression& chain)
    {
        // Checked before the loop because a torn count could index past the slots. An empty chain
        // counts as not uniform.
        if (chain.count < 1 || chain.count > theory::Progression::capacity)
            return false;

        for (int i = 0; i < chain.count; ++i)
        {
            const auto& slot = chain.slots[(size_t) i];
            if (slot.degree != chain.count % 7 || slot.bars != (double) chain.count)
                return false;
        }

        return true;
    }
}

TEST (EditChain, EditsACopyAndWritesItBack)
{
    ChordPlayerProcessor processor;
    const auto before = processor.copyProgression();
    ASSERT_GT (before.count, 1);

    processor.editChain ([] (theory::Progression& chain) { chain.slots[0].bars = 3.0; });

    const auto after = processor.copyProgression();
    EXPECT_EQ (after.count, before.count);
    EXPECT_DOUBLE_EQ (after.slots[0].bars, 3.0);
    // Slot 0 now lasts 3 bars and the others keep their single bar: with four slots, 3 + 4 - 1 =
    // 6.
    EXPECT_EQ (processor.chainLengthBars(), 3 + before.count - 1);
}

TEST (EditChain, SelectionFollowsTheEditedChainsRange)
{
    // The expected mask keeps the bits below the new length: 0x3f cut to 3 slots leaves 0x7, and
    // selected slot 5 becomes 2. With 32 slots the mask has no spare bit, the length at which
    // shifting a 32-bit one by the count would be undefined.
    struct Case { const char* what; int selected; juce::uint32 mask; int newCount; int expectSelected; juce::uint32 expectMask; };
    const Case cases[] = {
        { "inside stays", 1, 0x3u, 4, 1, 0x3u },
        { "past the end falls to the last slot", 5, 0x3fu, 3, 2, 0x7u },
        { "an emptied chain selects none", 0, 0x1u, 0, -1, 0x0u },
        { "none stays none", -1, 0x0u, 2, -1, 0x0u },
        { "a full chain keeps every bit", 31, 0xffffffffu, 32, 31, 0xffffffffu },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ChordPlayerProcessor processor;
        // Starting from 32 slots puts each case's selection in range, so it is the second edit
        // that trims it.
        processor.editChain ([] (theory::Progression& chain) { makeUniformChain (chain, 32); });
        processor.setSelection (c.selected, c.mask);

        processor.editChain ([&] (theory::Progression& chain) { makeUniformChain (chain, c.newCount); });

        EXPECT_EQ (processor.copyProgression().count, c.newCount);
        EXPECT_EQ (processor.getSelectedSlot(), c.expectSelected);
        EXPECT_EQ (processor.getSelectionMask(), c.expectMask);
    }
}

// The message thread edits the chain while the audio thread renders and a reader copies it: every copy the
// audio thread or a reader sees is one whole chain. Run it in a ThreadSanitizer build to check the locking too.
TEST (EditChain, ConcurrentEditsNeverTearTheChainTheAudioThreadPlays)
{
    constexpr int blockSize = 64;
    ChordPlayerProcessor processor;
    testsupport::FakePlayHead host;
    host.sampleRate = 48000.0;
    host.isPlaying = false;
    processor.setPlayHead (&host);
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);
    processor.editChain ([] (theory::Progression& chain) { makeUniformChain (chain, 4); });
    processor.published.playing = true;

    std::atomic<bool> stop { false };
    // The worker threads just count; the expectations run on the test thread after both have been
    // joined.
    std::atomic<int> tornBlocks { 0 }, tornCopies { 0 }, blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);

        while (! stop.load())
        {
            midi.clear();
            processor.processBlock (buffer, midi);
            host.samplePosition += blockSize;

            if (! isUniform (internals (processor).blockChain))
                ++tornBlocks;

            ++blocks;
        }
    });

    std::thread reader ([&]
    {
        while (! stop.load())
            if (! isUniform (processor.copyProgression()))
                ++tornCopies;
    });

    // Runs at least 3000 edits and goes on until 200 blocks were rendered; the upper limit ends
    // the loop if the audio thread makes no progress. As 7 and 32 share no factor, the lengths 1,
    // 8, 15, 22, 29, 4 and so on reach each value from 1 to 32 within 32 edits, and never 0, which
    // isUniform would reject.
    for (int i = 0; i < 3000 || (blocks.load() < 200 && i < 10000000); ++i)
        processor.editChain ([i] (theory::Progression& chain) { makeUniformChain (chain, 1 + (i * 7) % 32); });

    stop = true;
    audio.join();
    reader.join();

    EXPECT_EQ (tornBlocks.load(), 0);
    EXPECT_EQ (tornCopies.load(), 0);
    EXPECT_GE (blocks.load(), 200);
    EXPECT_TRUE (isUniform (processor.copyProgression()));
}
