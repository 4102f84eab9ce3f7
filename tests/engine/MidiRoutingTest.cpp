/*
 * Checks which part's MIDI reaches the host, the sound and the devices, depending on the mode, the
 * part switches and the channels. The fixture opens one fake device per part and switches the
 * parts off, leaving each test to switch on what it needs. A test then runs keys through a block:
 * the host's output and the played notes come back with it, while device messages are sent later,
 * so the tests wait for those. The routing functions are also tested directly, without a
 * processor.
 */
#include "LiveInputRig.h"

#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

using namespace liveinputrig;

namespace
{
    std::set<int> channelsOf (const std::vector<Message>& messages)
    {
        std::set<int> channels;
        // Status bytes from 0xf0 up are system messages, whose low four bits are not a channel.
        // For the rest the channel is those bits plus one, so 0x91 gives 2.
        for (const auto& m : messages)
            if (! m.bytes.empty() && m.bytes[0] < 0xf0)
                channels.insert ((m.bytes[0] & 0x0f) + 1);
        return channels;
    }

    std::vector<Message> allNotesOffs (const std::vector<Message>& messages)
    {
        std::vector<Message> result;
        for (const auto& m : messages)
            if (m.bytes.size() == 3 && (m.bytes[0] & 0xf0) == 0xb0 && m.bytes[1] == 123)
                result.push_back (m);
        return result;
    }

    struct Routing : public ::testing::Test
    {
        void SetUp() override
        {
            // The opener has to be in place before the devices are chosen. They are opened in part
            // order, which is what lets the tests use a part number as the index into
            // devices.logs.
            rig.processor.deviceOpener = devices.opener();
            devices.names = { "chords", "bass", "melody", "drums" };
            for (int part = 0; part < 4; ++part)
                rig.processor.setMidiOutDevice (part, devices.names[part]);

            set (ParameterIds::whiteChords, 1.0f);
            set (ParameterIds::melody, 0.0f);
            for (int part = 0; part < 4; ++part)
                setPart (part, false);

            rig.prepare();
        }

        void set (const juce::String& id, float value)  { setParameter (rig.processor, id.toRawUTF8(), value); }
        void setPart (int part, bool on)                { set (ParameterIds::midiOutId (part), on ? 1.0f : 0.0f); }

        /** A G chord from a white key and a black-key melody note in one block. */
        Block playChordAndMelody()
        {
            auto block = rig.block ({ { 0, bytes (0x90, 67, 100) }, { 1, bytes (0x91, 66, 100) } });
            // Releases both keys in a block of their own, so the next call starts with nothing
            // held. Its output is not part of the returned block.
            rig.block ({ { 0, bytes (0x80, 67, 0) }, { 1, bytes (0x81, 66, 0) } });
            return block;
        }

        /** Every message the device of a part received once the sender has caught up with count of them. */
        /** Waits up to two seconds for the part's device to have been sent the message. */
        bool deviceHeard (int part, const std::vector<juce::uint8>& expected)
        {
            for (int i = 0; i < 2000; ++i)
            {
                // A count of 0 asks for what has arrived so far without waiting for more; the loop
                // does the waiting, because other messages may come before the expected one.
                const auto messages = deviceMessages (part, 0);
                if (std::find (messages.begin(), messages.end(), expected) != messages.end())
                    return true;

                juce::Thread::sleep (1);
            }

            return false;
        }

        std::vector<std::vector<juce::uint8>> deviceMessages (int part, size_t count)
        {
            std::vector<std::vector<juce::uint8>> result;
            for (const auto& sent : devices.logs[(size_t) part]->waitFor (count))
                result.push_back (sent.bytes);
            return result;
        }

        FakeDevices devices;
        Rig rig;
    };
}

TEST (RoutingKey, ChangesWithModeSwitchesAndTheChannelsOfPartsThatAreOn)
{
    routing::Settings base;
    base.mode = 1;
    // Part 1 is off, so its channel is the one that must not count below.
    base.on = { true, false, true, true };
    const auto key = routing::routingKey (base);

    auto mode = base;              mode.mode = 2;
    auto switched = base;          switched.on[1] = true;
    auto channel = base;           channel.channels[0] = 5;
    auto offChannel = base;        offChannel.channels[1] = 9;

    EXPECT_NE (routing::routingKey (mode), key);
    EXPECT_NE (routing::routingKey (switched), key);
    EXPECT_NE (routing::routingKey (channel), key);
    // A key that changed here would cause a needless All Notes Off when the user edits the channel
    // of a silent part.
    EXPECT_EQ (routing::routingKey (offChannel), key);
}

TEST (RoutingKey, ChannelMessagesMoveAndSystemMessagesStay)
{
    struct Case { std::vector<juce::uint8> in, out; };
    // The target is channel 5, so the low four bits become 4 whatever they were: 0x90 turns into
    // 0x94 and 0xb3 into 0xb4. From 0xf0 up those bits are part of the message type and must stay.
    const Case cases[] = {
        { { 0x90, 60, 100 }, { 0x94, 60, 100 } },
        { { 0xe0, 0, 64 }, { 0xe4, 0, 64 } },
        { { 0xb3, 7, 99 }, { 0xb4, 7, 99 } },
        { { 0xc0, 5 }, { 0xc4, 5 } },
        { { 0xf0, 1, 2, 3, 0xf7 }, { 0xf0, 1, 2, 3, 0xf7 } },
        { { 0xf8 }, { 0xf8 } },
    };

    for (const auto& c : cases)
    {
        juce::MidiBuffer buffer;
        routing::addOnChannel (buffer, c.in.data(), (int) c.in.size(), 3, 5);
        const auto messages = messagesOf (buffer);
        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0].bytes, c.out);
        EXPECT_EQ (messages[0].sample, 3);
    }
}

TEST_F (Routing, ModeOffSendsNothingToTheHost)
{
    // With every part on, it is the mode alone that keeps the host's output empty.
    for (int part = 0; part < 4; ++part)
        setPart (part, true);

    EXPECT_TRUE (playChordAndMelody().host.empty());
}

TEST_F (Routing, OnlyTheBassLeavesReChannelled)
{
    set (ParameterIds::midiOut, 1.0f);
    setPart (routing::bassPart, true);
    set (ParameterIds::midiChannelId (routing::bassPart), 7.0f);

    const auto block = playChordAndMelody();
    ASSERT_FALSE (block.host.empty());
    EXPECT_EQ (channelsOf (block.host), (std::set<int> { 7 }));
    // One note-on is the bass of the chord; the chord's own notes and the melody note belong to
    // parts that are off.
    EXPECT_EQ (noteOns (block.host).size(), 1u);
}

TEST_F (Routing, PlayedMelodyGoesOutOnTheMelodyChannelExceptFromChannelThree)
{
    set (ParameterIds::midiOut, 1.0f);
    setPart (routing::melodyPart, true);
    set (ParameterIds::midiChannelId (routing::melodyPart), 9.0f);

    // Both notes are played keys: 66 comes in on channel 2 and moves to 9, while 70 on channel 3
    // is left out. The pairs below are channel, then note.
    const auto block = rig.block ({ { 0, bytes (0x91, 66, 100) }, { 2, bytes (0x92, 70, 100) } });
    EXPECT_EQ (noteOns (block.host), (std::vector<std::pair<int, int>> { { 9, 66 } }));
}

TEST_F (Routing, ChannelChangeSendsAllNotesOffOnThePreviousChannelsThenPlaysOnTheNew)
{
    set (ParameterIds::midiOut, 1.0f);
    setPart (routing::chordsPart, true);

    // From mode 0 the first routing sends no All Notes Off.
    EXPECT_TRUE (allNotesOffs (playChordAndMelody().host).empty());

    set (ParameterIds::midiChannelId (routing::chordsPart), 5.0f);
    const auto block = playChordAndMelody();

    const auto offs = allNotesOffs (block.host);
    // There is one message per part, although three of the parts are off and only the chords
    // changed channel.
    ASSERT_EQ (offs.size(), 4u);
    EXPECT_EQ (channelsOf (offs), (std::set<int> { 1, 2, 3, 10 }));
    EXPECT_EQ (offs[0].bytes[0], 0xb0);
    EXPECT_EQ (block.host.front().bytes, offs[0].bytes);   // before the notes
    // Skipping four messages relies on the size check above; what remains must be on the new
    // channel alone.
    EXPECT_EQ (channelsOf (std::vector<Message> (block.host.begin() + 4, block.host.end())), (std::set<int> { 5 }));

    // Each part's device hears the All Notes Off on that part's previous channel.
    const int previous[] = { 1, 2, 3, 10 };
    for (int part = 0; part < 4; ++part)
    {
        SCOPED_TRACE (part);
        EXPECT_TRUE (deviceHeard (part, bytes (0xb0 + previous[part] - 1, 123, 0)));
    }
}

TEST_F (Routing, ChannelChangeOfAPartThatIsOffSendsNothing)
{
    set (ParameterIds::midiOut, 1.0f);
    setPart (routing::bassPart, true);
    // Lets the first routing out of mode 0 happen here, so the next block tests the channel change
    // alone.
    playChordAndMelody();

    set (ParameterIds::midiChannelId (routing::chordsPart), 5.0f);
    EXPECT_TRUE (allNotesOffs (playChordAndMelody().host).empty());
}

TEST_F (Routing, MidiOnlyKeepsTheMidiAndEmptiesThePartsForTheSound)
{
    set (ParameterIds::midiOut, 2.0f);
    for (int part = 0; part < 4; ++part)
        setPart (part, true);

    const auto block = rig.block ({ { 0, bytes (0x91, 66, 100) } });
    EXPECT_EQ (noteOns (block.host).size(), 1u);
    // The parts are emptied after the host's copy is made, so the note goes out as MIDI but makes
    // no sound here.
    EXPECT_TRUE (block.played.empty());
    EXPECT_EQ (internals (rig.processor).routingMode, 2);
}

TEST_F (Routing, DevicesGetTheirPartTenMillisecondsAhead)
{
    set (ParameterIds::midiOut, 1.0f);
    setPart (routing::bassPart, true);

    // Read before the block runs, so it can only be earlier than the time the block works from;
    // the check below is therefore a lower limit.
    const auto before = juce::Time::getMillisecondCounterHiRes();
    rig.block ({ { 96, bytes (0x90, 67, 100) } });

    const auto received = devices.logs[routing::bassPart]->waitFor (1);
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ ((received[0].bytes[0] & 0xf0), 0x90);
    EXPECT_EQ ((received[0].bytes[0] & 0x0f) + 1, 2);
    // Sample 96 at 48000 Hz is 2 ms into the block, so the message is due at least 12 ms after the
    // start. The 0.01 allows for rounding.
    EXPECT_GE (received[0].timeMs, before + 10.0 + 96 * 1000.0 / 48000.0 - 0.01);
    EXPECT_TRUE (devices.logs[routing::chordsPart]->copy().empty());
}

TEST_F (Routing, BusyDeviceLockDropsTheDevicesShareButNotTheHosts)
{
    set (ParameterIds::midiOut, 1.0f);
    setPart (routing::bassPart, true);

    Block block;
    {
        // Held for the whole block, so processing that waited for the lock would never return. It
        // has to give up the devices' share instead.
        const juce::SpinLock::ScopedLockType holding (internals (rig.processor).deviceLock);
        block = rig.block ({ { 0, bytes (0x90, 67, 100) } });
    }

    EXPECT_EQ (noteOns (block.host).size(), 1u);
    // Well beyond the ten milliseconds of lead, so a message that had been queued would have
    // arrived by now.
    juce::Thread::sleep (30);
    EXPECT_TRUE (devices.logs[routing::bassPart]->copy().empty());
    // The dropped share is cleared as well, or it would go out late with the next block.
    EXPECT_TRUE (internals (rig.processor).deviceBuffers[routing::bassPart].isEmpty());
}
