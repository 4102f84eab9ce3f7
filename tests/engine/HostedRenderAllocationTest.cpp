#include "AllocationCounter.h"
#include "MixRig.h"

#include <pluginhost/TestInstrument.h>

#include <gtest/gtest.h>

#include <optional>

// The hosted plug-in's buffers are sized when it is prepared and when it is swapped in, never in a block: from the
// very first block on, busy blocks included, the render step allocates nothing.
TEST (HostedRenderAllocation, NoBlockAllocatesAfterPrepareForAnyLayoutOrBlockSize)
{
    for (const auto outputs : { 2, 6 })
    {
        for (const auto size : { 64, 100, 512, 4096 })
        {
            SCOPED_TRACE (juce::String (outputs) + " outputs, block " + juce::String (size));

            pluginhost::Slot slot;
            slot.prepare (48000.0, size);
            slot.install (std::make_unique<testinstrument::Instrument> (testinstrument::Options { outputs, 2 }),
                          testinstrument::describe ("Test Synth"), {});

            juce::AudioBuffer<float> audio (2, size);
            juce::MidiBuffer chords, bass, collected;
            for (auto* m : { &chords, &bass, &collected })
                m->ensureSize (pluginhost::Slot::midiBytes);

            std::size_t counted = 0;
            for (int block = 0; block < 50; ++block)
            {
                chords.clear();
                bass.clear();
                chords.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
                chords.addEvent (juce::MidiMessage::noteOff (1, 60), size - 1);
                bass.addEvent (juce::MidiMessage::noteOn (2, 36, (juce::uint8) 90), size / 2);

                // Every seventh block the message thread holds the lock: the events wait in the slot.
                std::optional<mixrig::LockHolder> busy;
                if (block % 7 == 3)
                    busy.emplace (slot.lock);

                const allocations::ScopedCount count;
                slot.render (audio, chords, bass, true, collected, size);
                counted += count.count();
            }

            EXPECT_EQ (counted, 0u);
        }
    }
}

TEST (HostedRenderAllocation, TheProcessorWithAHostedPluginAllocatesNothingInItsBlocks)
{
    for (const auto outputs : { 2, 6 })
    {
        SCOPED_TRACE (outputs);
        mixrig::Rig rig (512, true);
        rig.hostInstrument (outputs);
        rig.block();

        std::size_t counted = 0;
        {
            const allocations::ScopedCount count;
            rig.blocks (200);
            counted = count.count();
        }
        EXPECT_EQ (counted, 0u);
    }
}

// Taking over from the built-in voices and giving back to them lets go of their notes: none is left hanging.
TEST (HostedRenderAllocation, HostingStartingOrStoppingReleasesTheBuiltInNotes)
{
    mixrig::Rig rig (512, true);
    mixrig::setParameter (rig.processor, ParameterIds::chordSound, 19.0f);   // a long release
    rig.blocks (10);
    auto& chordSynth = internals (rig.processor).chordSynth;
    ASSERT_GT (rig.activeVoices (chordSynth), 0);

    rig.hostInstrument();
    rig.blocks (200);   // several seconds: any note still held would sound on
    EXPECT_EQ (rig.activeVoices (chordSynth), 0);
}
