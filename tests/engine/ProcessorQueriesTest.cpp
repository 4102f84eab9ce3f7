/*
 * Checks what the processor answers about its chain, key and chord shapes, and how many events its
 * two queues keep when nothing drains them. The fixture gives each test a fresh processor; the
 * chain tests load their slots through replaceProgression before they ask, and queue contents are
 * read through internals().
 */
#include <engine/engine.h>
#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

namespace
{
    theory::Progression chainOf (const std::vector<double>& bars)
    {
        theory::Progression chain;
        for (auto length : bars)
        {
            theory::Slot slot;
            slot.bars = length;
            chain.insertSlot (chain.count, slot);
        }

        return chain;
    }

    struct Queries : public ::testing::Test
    {
        void setKey (float key)
        {
            auto* parameter = processor.parameters.getParameter ("key");
            // setValueNotifyingHost takes a normalised value, so the plain key number is converted
            // to 0..1 first.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (key));
        }

        ChordPlayerProcessor processor;
    };
}

TEST_F (Queries, ChainLengthRoundsUpAndClampsToThirtyTwoBars)
{
    struct Case { std::vector<double> bars; int expected; };
    // 1.5 + 1.0 = 2.5 rounds up to 3, and five slots of 8 make 40, which is cut to 32. An empty
    // chain gives 0, not 1.
    const Case cases[] = {
        { { 1.5, 1.0 }, 3 }, { { 4.0 }, 4 }, { { 2.0, 2.0 }, 4 }, { { 8, 8, 8, 8, 8 }, 32 }, { {}, 0 }, { { 0.25 }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        processor.replaceProgression (chainOf (c.bars));
        EXPECT_EQ (processor.chainLengthBars(), c.expected);
    }
}

TEST_F (Queries, KeyInForceWalksBackFromTheSelectedSlot)
{
    setKey (9.0f);
    auto chain = chainOf ({ 1.0, 1.0, 1.0 });
    // keyTo counts from the key parameter: 9 + 5 = 14 wraps at 12 to the expected root 2.
    chain.slots[1].keyTo = 5;
    chain.slots[1].keyMode = 1;
    processor.replaceProgression (chain);

    struct Case { int selected, root, mode; };
    // Slot 2 takes the change made at slot 1, while slot 0 lies before it and keeps the
    // parameter's key. Selections outside the chain, -1 and 7, answer as its last slot does.
    const Case cases[] = { { 2, 2, 1 }, { 1, 2, 1 }, { 0, 9, 0 }, { -1, 2, 1 }, { 7, 2, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.selected);
        processor.setSelection (c.selected, 0);
        EXPECT_EQ (processor.currentKeyRoot(), c.root);
        EXPECT_EQ (processor.currentKeyMode(), c.mode);
    }

    processor.replaceProgression ({});
    EXPECT_EQ (processor.currentKeyRoot(), 9);
    EXPECT_EQ (processor.currentKeyMode(), 0);
}

TEST_F (Queries, GuitarShapeOfAnUnknownChordIsZero)
{
    EXPECT_EQ (processor.guitarShape ("Am"), 0);
    {
        const juce::ScopedLock scope (processor.guitarShapesLock);
        processor.guitarShapes["Am"] = 3;
    }
    EXPECT_EQ (processor.guitarShape ("Am"), 3);
}

TEST_F (Queries, SeventyKeyboardNotesWithoutABlockQueueSixtyThree)
{
    for (int i = 0; i < 70; ++i)
        processor.pushKeyboardEvent (juce::MidiMessage::noteOn (1, 40 + i, (juce::uint8) 100));

    EXPECT_EQ (internals (processor).auditionFifo.getNumReady(), 63);

    // The block takes them all into its incoming MIDI at sample 0, in order.
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (internals (processor).auditionFifo.getNumReady(), 0);
}

TEST_F (Queries, ChordPreviewsAreQueuedWhole)
{
    theory::Slot slot;
    slot.chromatic = true;
    slot.rootSemi = 3;
    slot.quality = 5;

    // With no block between the pushes, five of the 20 previews are lost.
    for (int i = 0; i < 20; ++i)
        processor.pushChordPreview (slot);

    EXPECT_EQ (internals (processor).previewFifo.getNumReady(), 15);

    theory::Slot first;
    ASSERT_TRUE (internals (processor).previewFifo.pop (first));
    EXPECT_TRUE (first.chromatic);
    EXPECT_EQ (first.rootSemi, 3);
    EXPECT_EQ (first.quality, 5);
}
