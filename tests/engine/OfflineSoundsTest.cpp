#include "GenerationRig.h"

#include <support/BuiltSamples.h>
#include <support/OfflineRender.h>
#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

namespace
{
    constexpr int blockSize = 512;

    struct OfflineRun
    {
        juce::AudioBuffer<float> audio;
        std::vector<testsupport::RenderedEvent> events;   ///< the generated notes of every part
        int firstBlockVoices = 0;         ///< chord voices sounding after the first block
        int firstBlockSampledVoices = 0;  ///< of those, the ones playing loaded samples
    };

    /** A fresh processor with humanize off and the composed melody on, rendered offline from the start of the song, as a bounce right
        after loading the plug-in renders it.
    */
    OfflineRun renderRightAfterConstruction (int numBlocks)
    {
        ChordPlayerProcessor processor;
        generationrig::setParameter (processor, ParameterIds::humanize, 0.0f);
        generationrig::setParameter (processor, ParameterIds::humanizeVel, 0.0f);
        generationrig::setParameter (processor, ParameterIds::autoMelody, 1.0f);

        testsupport::FakePlayHead host;
        host.sampleRate = 48000.0;
        processor.setPlayHead (&host);
        processor.setNonRealtime (true);
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);

        OfflineRun run;
        run.audio.setSize (2, numBlocks * blockSize);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < numBlocks; ++b)
        {
            host.samplePosition = (juce::int64) b * blockSize;
            block.clear();
            midi.clear();
            processor.processBlock (block, midi);

            for (int channel = 0; channel < 2; ++channel)
                run.audio.copyFrom (channel, b * blockSize, block, channel, 0, blockSize);

            for (const auto event : internals (processor).generatedMidi)
                run.events.push_back ({ host.samplePosition + event.samplePosition, event.getMessage() });

            if (b == 0)
            {
                auto& chords = internals (processor).chordSynth;
                for (int i = 0; i < chords.getNumVoices(); ++i)
                {
                    const auto* voice = chords.getVoice (i);
                    if (voice == nullptr || ! voice->isVoiceActive())
                        continue;

                    ++run.firstBlockVoices;
                    run.firstBlockSampledVoices += voice->getInstrument() != nullptr ? 1 : 0;
                }
            }
        }

        processor.setPlayHead (nullptr);
        return run;
    }

    class OfflineSounds : public testing::Test
    {
    protected:
        void SetUp() override
        {
            if (testsupport::builtSamplesFolder() == juce::File() || ! samples::index().isOpen())
                GTEST_SKIP() << "Quorvelle.samples is not built (cmake --build build --target quorvelle_samples)";
        }
    };
}

// The first bars of a bounce made at once sound as the user hears the song: the sampled piano, not its stand-in,
// and the melody, which is there before any timer tick.
TEST_F (OfflineSounds, BounceRightAfterConstructionPlaysTheSampledPianoAndTheMelodyFromTheFirstBlock)
{
    const auto run = renderRightAfterConstruction (200);

    EXPECT_GT (run.firstBlockVoices, 0);
    EXPECT_EQ (run.firstBlockSampledVoices, run.firstBlockVoices);

    const auto melodyNotes = std::count_if (run.events.begin(), run.events.end(), [] (const testsupport::RenderedEvent& e)
    {
        return e.message.isNoteOn() && e.message.getChannel() == 3;
    });
    EXPECT_GT (melodyNotes, 0);
    EXPECT_GT (run.audio.getRMSLevel (0, 0, blockSize), 1.0e-4f);
}

// With humanize off, two bounces of the same song are the same samples.
TEST_F (OfflineSounds, TwoBouncesOfTheSameSongAreEqualSampleForSample)
{
    const auto first = renderRightAfterConstruction (200);
    const auto second = renderRightAfterConstruction (200);

    ASSERT_EQ (first.events.size(), second.events.size());
    int firstDifference = -1;
    for (int i = 0; i < first.audio.getNumSamples() && firstDifference < 0; ++i)
        for (int channel = 0; channel < 2; ++channel)
            if (first.audio.getSample (channel, i) != second.audio.getSample (channel, i))
                firstDifference = i;

    EXPECT_EQ (firstDifference, -1);
}

namespace
{
    /** The generated notes of the first pass of the default song, played in real time on a fresh processor: the
        loader publishes the instruments somewhere in the middle. Sets `publishedAtBlock` (-1: never).
    */
    std::vector<testsupport::RenderedEvent> firstPassWhileLoading (int& publishedAtBlock)
    {
        ChordPlayerProcessor processor;
        generationrig::setParameter (processor, ParameterIds::humanize, 0.0f);
        generationrig::setParameter (processor, ParameterIds::humanizeVel, 0.0f);

        testsupport::FakePlayHead host;
        host.sampleRate = 48000.0;
        processor.setPlayHead (&host);
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);

        const auto* bank = internals (processor).sampleBank.get();
        publishedAtBlock = bank->slot (processor.soundRowFor (0)) != nullptr ? 0 : -1;

        std::vector<testsupport::RenderedEvent> events;
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < 750; ++b)   // 8 s: the four bars of the default chain
        {
            host.samplePosition = (juce::int64) b * blockSize;
            midi.clear();
            processor.processBlock (block, midi);

            for (const auto event : internals (processor).generatedMidi)
                events.push_back ({ host.samplePosition + event.samplePosition, event.getMessage() });

            if (publishedAtBlock < 0 && bank->slot (processor.soundRowFor (0)) != nullptr)
                publishedAtBlock = b;

            // Slower than the loader, as a host playing in real time is, so the publication falls inside the pass.
            if (publishedAtBlock < 0)
                juce::Thread::sleep (2);
        }

        processor.setPlayHead (nullptr);
        return events;
    }

    std::vector<std::string> described (const std::vector<testsupport::RenderedEvent>& events)
    {
        std::vector<std::string> lines;
        for (const auto& e : events)
            lines.push_back (std::to_string (e.sample) + " " + e.message.getDescription().toStdString());
        return lines;
    }
}

// The instruments arriving during the song change how it sounds, never which notes it plays.
TEST_F (OfflineSounds, InstrumentsPublishedDuringTheFirstPassLeaveItsNotesAlone)
{
    // Kept across both passes, so the second finds what the first loaded.
    const auto bank = sharedSampleBank();

    int publishedAt = -1;
    const auto whileLoading = firstPassWhileLoading (publishedAt);
    if (publishedAt <= 0)
        GTEST_SKIP() << "the instruments were not published during the pass";

    int loadedAt = -1;
    const auto loaded = firstPassWhileLoading (loadedAt);
    EXPECT_EQ (loadedAt, 0);

    ASSERT_FALSE (whileLoading.empty());
    EXPECT_EQ (described (whileLoading), described (loaded)) << "published at block " << publishedAt;
}
