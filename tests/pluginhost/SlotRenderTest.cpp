/*
 * Checks the audio step of a Slot: which events reach the plug-in and in what order, what audio
 * comes back, and what happens when the lock is taken or the block is too long. RenderRig installs
 * a test Instrument directly, so no message loop is needed, and the tests read the events and
 * counters the instrument recorded. Events that render() has dealt with disappear from the
 * caller's buffers, while those it leaves there remain for the caller. Two tests use a second
 * thread to render or to save the state at the same time.
 */
#include "TestInstrument.h"

#include <pluginhost/pluginhost.h>

#include <gtest/gtest.h>

#include <thread>

using namespace testinstrument;

namespace
{
    /** A slot hosting a test instrument, and the buffers a processor hands the render step. */
    struct RenderRig
    {
        // The raw pointer is taken before install() receives the ownership, and it stays valid
        // while the slot hosts the instrument. The size is what the slot is prepared for; the
        // audio buffer is larger, so a test can render longer blocks.
        explicit RenderRig (Options options = {}, int size = 512)
        {
            slot.prepare (48000.0, size);
            auto made = std::make_unique<Instrument> (options);
            plugin = made.get();
            slot.install (std::move (made), describe ("Test Synth"), {});

            audio.setSize (2, 4096);
            for (auto* m : { &chords, &bass, &collected })
                m->ensureSize (pluginhost::Slot::midiBytes);
        }

        // Clears the audio first, so whatever a test finds in it afterwards was written by this
        // render.
        bool render (int numSamples, bool bassFollows = true)
        {
            audio.clear();
            return slot.render (audio, chords, bass, bassFollows, collected, numSamples);
        }

        pluginhost::Slot slot;
        Instrument* plugin = nullptr;
        juce::AudioBuffer<float> audio;
        juce::MidiBuffer chords, bass, collected;
    };

    juce::MidiMessage on (int channel, int note)  { return juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100); }
    juce::MidiMessage off (int channel, int note) { return juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0); }
}

TEST (SlotRender, NothingHostedLeavesEventsAndAudioUntouched)
{
    pluginhost::Slot slot;
    juce::AudioBuffer<float> audio (2, 256);
    audio.clear();
    // A single marked sample shows whether render() clears or overwrites the buffer although it
    // returns false.
    audio.setSample (1, 10, 0.25f);
    juce::MidiBuffer chords, bass, collected;
    chords.addEvent (on (1, 60), 3);
    bass.addEvent (on (2, 36), 3);

    EXPECT_FALSE (slot.render (audio, chords, bass, true, collected, 256));
    EXPECT_EQ (chords.getNumEvents(), 1);
    EXPECT_EQ (bass.getNumEvents(), 1);
    EXPECT_FLOAT_EQ (audio.getSample (1, 10), 0.25f);
}

TEST (SlotRender, ChordEventsComeBeforeBassEventsAtEqualPositionsAndBassOnlyWhenItFollows)
{
    for (const auto follows : { true, false })
    {
        SCOPED_TRACE (follows);
        RenderRig rig;
        rig.chords.addEvent (on (1, 60), 0);
        rig.chords.addEvent (on (1, 64), 100);
        rig.bass.addEvent (on (2, 36), 0);
        rig.bass.addEvent (on (2, 40), 100);
        rig.chords.addEvent (on (1, 99), 600);   // beyond the block: never handed over

        EXPECT_TRUE (rig.render (512, follows));

        std::vector<int> notes;
        for (const auto& e : rig.plugin->events)
            notes.push_back (e.note);

        // With the bass following, position 0 gives 60 then 36 and position 100 gives 64 then 40.
        // Without it only 60 and 64 arrive, so the second event sits at 100 and not at 0.
        const std::vector<int> expected = follows ? std::vector<int> { 60, 36, 64, 40 } : std::vector<int> { 60, 64 };
        EXPECT_EQ (notes, expected);
        EXPECT_EQ (rig.plugin->events.size() > 1 ? rig.plugin->events[1].position : -1, follows ? 0 : 100);
        // The chord buffer is emptied completely, including the event at 600 that was not played.
        // The bass buffer keeps both of its events when it does not follow.
        EXPECT_EQ (rig.chords.getNumEvents(), 0);
        EXPECT_EQ (rig.bass.getNumEvents(), follows ? 0 : 2);
    }
}

TEST (SlotRender, EveryOutputLayoutReachesBothChordChannelsAndInputsGetSilence)
{
    // The instrument writes 0.5 plus 0.1 for each channel number, so 0.6 on the right proves that
    // channel 1 arrived there, and 0.5 that channel 0 was copied.
    const struct { int outputs, inputs; float left, right; } cases[] = {
        { 1, 0, 0.5f, 0.5f },   // mono: channel 0 on both sides
        { 2, 0, 0.5f, 0.6f },
        { 6, 0, 0.5f, 0.6f },   // only the first two reach a stereo part
        { 2, 2, 0.5f, 0.6f },   // a side-chain input
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.outputs * 10 + c.inputs);
        RenderRig rig ({ c.outputs, c.inputs });
        rig.render (512);

        // The plug-in's buffer has at least two channels: a mono instrument gets 2, one with six
        // outputs gets 6.
        EXPECT_EQ (rig.plugin->lastChannels, juce::jmax (2, c.outputs, c.inputs));
        EXPECT_FLOAT_EQ (rig.audio.getSample (0, 300), c.left);
        EXPECT_FLOAT_EQ (rig.audio.getSample (1, 300), c.right);
        if (c.inputs > 0)
        {
            EXPECT_FLOAT_EQ (rig.plugin->lastInputSum, 0.0f);
        }
    }
}

TEST (SlotRender, APluginThatNeverWritesStaysSilent)
{
    RenderRig rig ({ 2, 0, 0.5f, false });
    // Calls the slot directly, because the rig's render() would clear this sample. It must be gone
    // afterwards although the plug-in wrote nothing.
    rig.audio.setSample (0, 5, 0.7f);
    rig.chords.addEvent (on (1, 60), 0);
    ASSERT_TRUE (rig.slot.render (rig.audio, rig.chords, rig.bass, true, rig.collected, 512));
    EXPECT_EQ (rig.audio.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (rig.plugin->blocks.load(), 1);
}

TEST (SlotRender, ABusyLockNeverSplitsANote)
{
    RenderRig rig;
    std::vector<Event> builtIn;

    // A chord per block: on at 10, off at 400; every third block finds the lock busy.
    for (int block = 0; block < 30; ++block)
    {
        rig.chords.clear();
        rig.chords.addEvent (on (1, 60 + block % 5), 10);
        rig.chords.addEvent (off (1, 60 + block % 5), 400);

        if (block % 3 == 1)
        {
            // The lock is held on this thread and the render runs on another, because a JUCE
            // critical section lets its owner enter again. The join happens with the lock held, so
            // render() must return without waiting for it.
            const juce::ScopedLock messageThreadSwaps (rig.slot.lock);
            std::thread audio ([&] { rig.render (512); });
            audio.join();
        }
        else
        {
            rig.render (512);
        }

        // Collects what render() leaves in the chord buffer. A busy block must leave nothing, or
        // one note could be split between two instruments.
        for (const auto event : rig.chords)
            builtIn.push_back ({ event.samplePosition, 1, event.getMessage().getNoteNumber(), event.getMessage().isNoteOn() });
    }

    EXPECT_TRUE (builtIn.empty());

    // Blocks 1, 4 and so on up to 28 find the lock busy. Block 29 does not, so events held back
    // from block 28 can still be delivered before the count.
    int ons = 0, offs = 0;
    for (const auto& e : rig.plugin->events)
        (e.on ? ons : offs) += 1;
    EXPECT_EQ (ons, 30);
    EXPECT_EQ (offs, 30);
}

TEST (SlotRender, ABlockLongerThanPreparedIsPlayedInPieces)
{
    RenderRig rig ({}, 256);
    rig.chords.addEvent (on (1, 60), 700);
    EXPECT_TRUE (rig.render (1000));

    // 1000 samples at 256 each make pieces of 256, 256, 256 and 232. The event at 700 falls into
    // the third, which starts at 512, so the plug-in sees it at 188.
    EXPECT_EQ (rig.plugin->blocks.load(), 4);
    ASSERT_EQ (rig.plugin->events.size(), 1u);
    EXPECT_EQ (rig.plugin->events[0].position, 700 - 512);
    EXPECT_FLOAT_EQ (rig.audio.getSample (0, 999), 0.5f);
}

TEST (SlotRender, ThePluginPlaysOnWhileItWritesItsState)
{
    RenderRig rig;
    juce::WaitableEvent writing, release;
    // Holds the state writer inside the plug-in until the test has rendered a block. The time
    // limit ends the wait even if the release never comes.
    rig.plugin->onGetState = [&] { writing.signal(); release.wait (5000); };

    std::thread stateWriter ([&]
    {
        juce::PluginDescription plugin;
        juce::MemoryBlock state;
        rig.slot.capture (plugin, state);
    });
    ASSERT_TRUE (writing.wait (5000));

    rig.chords.addEvent (on (1, 60), 0);
    EXPECT_TRUE (rig.render (512));
    EXPECT_EQ (rig.plugin->blocks.load(), 1);   // not held back: the state is taken outside the audio lock
    EXPECT_EQ (rig.plugin->events.size(), 1u);

    release.signal();
    stateWriter.join();
}
