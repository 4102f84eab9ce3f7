#include "ChordSourceFixture.h"

#include <support/OfflineRender.h>
#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

#include <set>

using namespace sourcetest;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    /** A palette on a processor the host plays: C major for the first slot, D major from the second on. */
    struct PlayingPalette : ::testing::Test
    {
        SourceFixture<PaletteView> source;
        testsupport::FakePlayHead host;
        juce::int64 position = 0;

        void SetUp() override
        {
            auto& processor = source.processor;
            setKey (processor, 0, 0);

            theory::Progression chain;
            chain.count = 4;
            chain.slots[1].keyTo = 2;
            chain.slots[1].keyMode = 0;
            processor.replaceProgression (chain);
            processor.setSelection (0, 1u);   // the views show the first slot's key, C major

            host.sampleRate = rate;
            host.isPlaying = true;
            processor.setPlayHead (&host);
            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
        }

        void TearDown() override { source.processor.setPlayHead (nullptr); }

        /** One block; the chord channel's note-ons as pitch classes. */
        std::set<int> block()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            juce::MidiBuffer midi;
            host.samplePosition = position;
            source.processor.processBlock (buffer, midi);
            position += blockSize;

            std::set<int> classes;
            for (const auto event : internals (source.processor).generatedMidi)
            {
                const auto message = event.getMessage();
                if (message.isNoteOn() && message.getChannel() == 1)
                    classes.insert (message.getNoteNumber() % 12);
            }
            return classes;
        }

        /** The palette's point for a diatonic triad on a degree of the key it shows. */
        juce::Point<int> triadOn (int degree)
        {
            for (int y = 2; y < source.view.getHeight(); y += 4)
                for (int x = 2; x < source.view.getWidth(); x += 4)
                {
                    theory::Slot slot;
                    if (source.chordAt ({ x, y }, slot) && ! slot.chromatic && slot.degree == degree && slot.type == 0
                        && slot.bassSemi < 0 && slot.inversion == 0)
                        return { x, y };
                }
            return { -1, -1 };
        }
    };
}

// The first slot stays selected, so the palette shows C major while the second slot, in D major, plays: the
// palette's V is G major, not D major's V (A major).
TEST_F (PlayingPalette, APreviewDuringPlaybackSoundsInTheKeyTheViewShows)
{
    auto& processor = source.processor;
    const auto fifth = triadOn (4);
    ASSERT_GE (fifth.x, 0);

    for (int i = 0; i < 2000 && processor.published.playingSlot.load() != 1; ++i)
        block();
    ASSERT_EQ (processor.published.playingSlot.load(), 1);
    block();   // past the block where the D major chord starts

    ASSERT_EQ (processor.currentKeyRoot(), 0);
    ASSERT_EQ (processor.currentKeyMode(), 0);

    source.view.mouseDown (eventAt (source.view, fifth.toFloat()));
    const auto heard = block();
    EXPECT_TRUE (heard.count (7) == 1 && heard.count (11) == 1) << "G and B of G major";
    EXPECT_EQ (heard.count (1) + heard.count (4), 0u) << "no C sharp or E of A major";
}
