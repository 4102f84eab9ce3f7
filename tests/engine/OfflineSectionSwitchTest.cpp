#include "AllocationCounter.h"

#include <engine/engine.h>
#include <support/OfflineRender.h>
#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 1000;

    /** A processor in a non-real-time render with section B stored in G major over a two-slot chain, A in
        play in C over the default four slots. Blocks are rendered by hand, so nothing but the test runs the
        message thread's work. */
    struct OfflineSections : public ::testing::Test
    {
        OfflineSections()
        {
            processor.setPlayHead (&host);
            host.sampleRate = rate;
            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
            set (ParameterIds::autoMelody, 1.0f);

            processor.requestVariant (1);
            set (ParameterIds::key, 7.0f);
            processor.editChain ([] (theory::Progression& chain) { chain.count = 2; });
            processor.requestVariant (0);

            processor.setNonRealtime (true);
        }

        ~OfflineSections() override { processor.setPlayHead (nullptr); }

        void set (const char* id, float value)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        static juce::int64 samplesAt (double ppq) { return (juce::int64) std::llround (ppq * 0.5 * rate); }

        void block()
        {
            host.samplePosition = next;
            midi.clear();
            processor.processBlock (buffer, midi);
            next += blockSize;
        }

        void blocks (int count)
        {
            for (int i = 0; i < count; ++i)
                block();
        }

        /** Plays from just before the bar line at quarter 4 and asks for B on the way. */
        void requestBBeforeTheBarLine()
        {
            next = samplesAt (3.9);
            block();
            processor.requestVariant (1);
        }

        ChordPlayerProcessor processor;
        testsupport::FakePlayHead host;
        juce::AudioBuffer<float> buffer { 2, blockSize };
        juce::MidiBuffer midi;
        juce::int64 next = 0;
    };
}

TEST_F (OfflineSections, TheBarLineSwitchesToThePreparedSectionWithoutTheMessageThread)
{
    ASSERT_EQ (processor.activeVariant(), 0);
    const auto switches = processor.published.variantSwitchCount.load();
    requestBBeforeTheBarLine();
    EXPECT_TRUE (internals (processor).sectionHandOver.hasWaiting());

    // The third block holds the bar line: it ends there, and the section is B's from the next block on.
    blocks (2);
    EXPECT_DOUBLE_EQ (internals (processor).blockValues.window.end, 4.0);
    EXPECT_EQ (processor.published.pendingVariant.load(), -1);
    EXPECT_EQ (internals (processor).sectionHandOver.stage(), SectionHandOver::playing);
    EXPECT_EQ (processor.activeVariant(), 0) << "the audio thread loads no state itself";

    block();
    EXPECT_DOUBLE_EQ (internals (processor).blockValues.window.start, 4.0) << "no silent gap";
    EXPECT_EQ (internals (processor).blockValues.key, 7);
    EXPECT_EQ (internals (processor).blockChain.count, 2);
    const auto& played = internals (processor).blockMelody;
    const std::vector<melody::Note> preparedMelody (played.notes.begin(), played.notes.begin() + played.count);
    EXPECT_FALSE (preparedMelody.empty());

    // The message thread's next tick takes B in; the audio thread then goes back to the live values, which
    // are the ones it already played, melody included.
    processor.switchTick();
    EXPECT_EQ (processor.activeVariant(), 1);
    EXPECT_EQ (processor.published.variantSwitchCount.load(), switches + 1);
    EXPECT_FLOAT_EQ (processor.parameterValues().key->load(), 7.0f);
    EXPECT_EQ (internals (processor).sectionHandOver.stage(), SectionHandOver::takenIn);

    blocks (2);
    EXPECT_EQ (internals (processor).sectionHandOver.stage(), SectionHandOver::idle);
    EXPECT_EQ (internals (processor).blockValues.key, 7);
    EXPECT_EQ (internals (processor).blockChain.count, 2);

    const auto& live = internals (processor).blockMelody;
    ASSERT_EQ (live.count, (int) preparedMelody.size());
    for (int i = 0; i < live.count; ++i)
    {
        EXPECT_DOUBLE_EQ (live.notes[(size_t) i].start, preparedMelody[(size_t) i].start) << i;
        EXPECT_EQ (live.notes[(size_t) i].pitch, preparedMelody[(size_t) i].pitch) << i;
    }

    // A's state went into its store when B was taken in; the next bar line is at quarter 8.
    processor.requestVariant (0);
    blocks (100);
    processor.switchTick();
    EXPECT_EQ (processor.activeVariant(), 0);
    EXPECT_FLOAT_EQ (processor.parameterValues().key->load(), 0.0f);
    EXPECT_EQ (processor.copyProgression().count, 4);
}

TEST_F (OfflineSections, TheSwitchAndItsReleaseAllocateNothingOnTheAudioThread)
{
    requestBBeforeTheBarLine();
    block();

    {
        const allocations::ScopedCount count;
        blocks (4);
        EXPECT_EQ (count.count(), 0u) << "crossing the bar line";
    }
    ASSERT_EQ (internals (processor).sectionHandOver.stage(), SectionHandOver::playing);

    processor.switchTick();

    {
        const allocations::ScopedCount count;
        blocks (2);
        EXPECT_EQ (count.count(), 0u) << "going back to the live values";
    }
    EXPECT_EQ (internals (processor).sectionHandOver.stage(), SectionHandOver::idle);
}

TEST_F (OfflineSections, ACommandWhileThePreparedSectionPlaysTakesItInFirst)
{
    requestBBeforeTheBarLine();
    blocks (3);
    ASSERT_EQ (internals (processor).sectionHandOver.stage(), SectionHandOver::playing);

    // Asking for A again is a real switch back, not a cancel of the B already playing.
    processor.requestVariant (0);
    EXPECT_EQ (processor.activeVariant(), 1);
    EXPECT_EQ (processor.published.pendingVariant.load(), 0);

    blocks (100);
    processor.switchTick();
    EXPECT_EQ (processor.activeVariant(), 0);
    EXPECT_EQ (processor.copyProgression().count, 4);
}

TEST_F (OfflineSections, ASectionEditedWhileWaitingIsPreparedAfresh)
{
    requestBBeforeTheBarLine();
    processor.setVariantKey (1, 9);
    blocks (3);
    EXPECT_EQ (internals (processor).blockValues.key, 9);

    // Emptied while waiting: B then starts as a copy of A, so the live values go on.
    processor.switchTick();
    processor.requestVariant (2);
    processor.clearVariant (2);
    blocks (100);
    EXPECT_EQ (processor.published.pendingVariant.load(), -1);
    processor.switchTick();
    EXPECT_EQ (processor.activeVariant(), 2);
    EXPECT_EQ (internals (processor).blockValues.key, 9);
    EXPECT_EQ (processor.copyProgression().count, 2);
}

TEST_F (OfflineSections, WithoutAPreparedSectionTheRenderHoldsForTheMessageThread)
{
    // A switch that no command prepared (set directly) waits at the bar line, as in real time.
    next = samplesAt (3.9);
    block();
    processor.published.pendingVariant = 1;
    blocks (4);
    EXPECT_EQ (processor.published.sectionSwitchState.load(), 1);
    EXPECT_EQ (processor.activeVariant(), 0);

    processor.switchTick();
    EXPECT_EQ (processor.activeVariant(), 1);
    block();
    EXPECT_DOUBLE_EQ (internals (processor).blockValues.window.start, 4.0);
}

// Run under ThreadSanitizer (scripts/test-thread-sanitized): the render thread only reads prepared values and
// atomics while this thread issues every kind of section command.
TEST_F (OfflineSections, SectionCommandsDuringAnOfflineRenderStayConsistent)
{
    next = samplesAt (3.9);
    block();

    std::atomic<bool> rendering { true };
    std::thread render ([this, &rendering]
    {
        for (int i = 0; i < 1500; ++i)
            block();

        rendering = false;
    });

    std::mt19937 random (26);
    int commands = 0;
    while (rendering.load() || commands < 200)
    {
        const auto a = (unsigned int) (random() % 3);
        const auto b = (unsigned int) (random() % 3);

        switch (random() % 8)
        {
            case 0: case 1: case 2: processor.requestVariant (a); break;
            case 3:                 processor.copyVariant (a, b, random() % 2 == 0); break;
            case 4:                 processor.swapVariants (a, b); break;
            case 5:                 processor.setVariantKey (a, (int) (random() % 12)); break;
            case 6:                 processor.clearVariant (a); break;
            default:                processor.switchTick(); break;
        }

        ++commands;
        std::this_thread::yield();
    }

    render.join();

    // Every switch the render played from prepared values is taken in, and the render lets them go.
    processor.switchTick();
    block();
    EXPECT_NE (internals (processor).sectionHandOver.stage(), SectionHandOver::playing);
    EXPECT_GE (processor.activeVariant(), 0);
    EXPECT_LE (processor.activeVariant(), 2);
    EXPECT_GT (processor.published.variantSwitchCount.load(), 0);
}
