/*
 * Checks how a MIDI output device is chosen for a part, remembered and fed. The fixture gives the
 * processor a fake opener whose logs show what was opened and sent, and the tests compare the open
 * device with the stored preference, which differ on purpose when a remembered device is missing.
 * The later tests go a layer down: TimedMidiRing keeps timed messages as byte records, and
 * DeviceSender queues messages by part and sends them once their time has come.
 */
#include "LiveInputRig.h"

#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

using namespace liveinputrig;

namespace
{
    juce::String storedDevice (int part)
    {
        // The temporary LockedPreferences lives until the returned string has been built, so the
        // read is finished before it goes.
        return LockedPreferences()->getValue ("midiDev" + juce::String (part));
    }

    void storeDevice (int part, const juce::String& identifier)
    {
        LockedPreferences preferences;
        preferences->setValue ("midiDev" + juce::String (part), identifier);
        preferences->saveIfNeeded();
    }

    juce::String openId (ChordPlayerProcessor& processor, int part)
    {
        const juce::SpinLock::ScopedLockType scope (internals (processor).deviceLock);
        // The id is copied into the return value before the lock is released.
        return internals (processor).deviceIds[(size_t) part];
    }

    struct Devices : public ::testing::Test
    {
        // Stored choices can outlast a processor, so they are cleared before each test. Only "a"
        // and "b" can be opened here; another name acts as a missing device.
        void SetUp() override
        {
            devices.names = { "a", "b" };
            rig.processor.deviceOpener = devices.opener();
            for (int part = 0; part < 4; ++part)
                storeDevice (part, {});
        }

        // Declared before the rig and so destroyed after it, because the processor holds an opener
        // made from these devices.
        FakeDevices devices;
        Rig rig;
    };
}

TEST_F (Devices, ChoosingADeviceOpensItAndRemembersIt)
{
    rig.processor.setMidiOutDevice (1, "a");
    EXPECT_EQ (openId (rig.processor, 1), "a");
    EXPECT_EQ (storedDevice (1), "a");
    EXPECT_EQ (rig.processor.midiOutDeviceId (1), "a");
    EXPECT_EQ (rig.processor.midiOutDeviceId (0), "");
}

TEST_F (Devices, AVanishedDeviceChosenByTheUserLeavesThePartWithoutOne)
{
    rig.processor.setMidiOutDevice (1, "a");
    // A failed choice by the user does not fall back to "a": the part loses its output and the
    // stored choice is cleared too.
    rig.processor.setMidiOutDevice (1, "gone");
    EXPECT_EQ (openId (rig.processor, 1), "");
    EXPECT_EQ (internals (rig.processor).deviceOutputs[1], nullptr);
    EXPECT_EQ (storedDevice (1), "");
}

TEST_F (Devices, EmptyChoiceForAPartWithoutDeviceStoresTheEmptyChoice)
{
    // Written straight to the preferences, so the processor has nothing open for part 2. The empty
    // choice changes no open device, yet it must still overwrite the stored "b".
    storeDevice (2, "b");
    rig.processor.setMidiOutDevice (2, {});
    EXPECT_EQ (storedDevice (2), "");
    EXPECT_TRUE (devices.openedNames.isEmpty());
}

TEST_F (Devices, ReplacedDeviceHearsAllNotesOffOnThePartsLastChannelBeforeItCloses)
{
    const struct { int part; int channel; } cases[] = { { 1, 6 }, { 3, 10 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.part);
        // Channels count from 1 here, while the status byte counts from 0: channel 6 is expected
        // as 0xb5 and channel 10 as 0xb9.
        rig.processor.published.routedChannels[(size_t) c.part] = c.channel;
        rig.processor.setMidiOutDevice (c.part, "a");
        // Taken before the second opening adds its own log, after which back() means the new
        // device.
        auto oldLog = devices.logs.back();

        rig.processor.setMidiOutDevice (c.part, "b");
        const auto sent = oldLog->copy();
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (sent[0].bytes, bytes (0xb0 + c.channel - 1, 123, 0));
        EXPECT_EQ (openId (rig.processor, c.part), "b");
        EXPECT_TRUE (devices.logs.back()->copy().empty());
    }
}

TEST_F (Devices, StandaloneReopensTheRememberedDevicesOnceAndKeepsAMissingOne)
{
    // The type applies to processors constructed after this call, so it is set just before the rig
    // and put back right after it, or later processors would count as standalone too.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    Rig standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (standalone.processor.wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    {
        standalone.processor.deviceOpener = devices.opener();
        storeDevice (1, "a");
        storeDevice (2, "unplugged");

        standalone.prepare();
        EXPECT_EQ (openId (standalone.processor, 1), "a");
        EXPECT_EQ (openId (standalone.processor, 2), "");
        EXPECT_EQ (storedDevice (2), "unplugged");   // it may be back next time
        EXPECT_EQ (storedDevice (1), "a");

        // Hosts may prepare more than once; the second call must not open "a" again, so the list
        // still has one entry.
        standalone.prepare();
        EXPECT_EQ (devices.openedNames, juce::StringArray ("a"));
    }
}

TEST_F (Devices, PluginOpensNoDeviceWhenPrepared)
{
    // "a" could be opened, so an empty list shows that preparing a processor that is not
    // standalone leaves the stored choice alone.
    storeDevice (0, "a");
    rig.prepare();
    EXPECT_TRUE (devices.openedNames.isEmpty());
}

//==============================================================================
TEST (TimedMidiRing, KeepsRecordsOfAnyLengthInOrderAcrossTheWrap)
{
    // A record takes 10 bytes besides its message, so a round writes 25 + 13 = 38 bytes. The third
    // round starts at 76 and its sysex crosses the end at 100.
    TimedMidiRing ring (100);
    juce::uint8 out[TimedMidiRing::maxMessageBytes];

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        const std::vector<juce::uint8> sysex { 0xf0, (juce::uint8) round, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xf7 };
        const juce::uint8 note[3] { 0x90, (juce::uint8) round, 100 };

        ASSERT_TRUE (ring.push (round + 0.5, sysex.data(), (int) sysex.size()));
        ASSERT_TRUE (ring.push (round + 0.75, note, 3));

        double due = 0.0;
        int size = 0;
        ASSERT_TRUE (ring.pop (due, out, size));
        EXPECT_EQ (due, round + 0.5);
        EXPECT_EQ (std::vector<juce::uint8> (out, out + size), sysex);

        ASSERT_TRUE (ring.pop (due, out, size));
        EXPECT_EQ (due, round + 0.75);
        EXPECT_EQ (std::vector<juce::uint8> (out, out + size), std::vector<juce::uint8> (note, note + 3));
        EXPECT_FALSE (ring.nextDue (due));
    }
}

TEST (TimedMidiRing, FullRingDropsTheWholeRecord)
{
    TimedMidiRing ring (64);
    const juce::uint8 note[3] { 0x90, 60, 100 };

    int pushed = 0;
    while (ring.push (1.0, note, 3))
        ++pushed;

    // One byte of the ring stays free to tell full from empty, leaving 63; a three-byte message
    // takes 13, so four fit.
    EXPECT_EQ (pushed, 63 / 13);
    // The four records use 52 of 63 bytes, so a bare 10-byte header would still fit: the push
    // fails because the message is empty, not for lack of room.
    EXPECT_FALSE (ring.push (1.0, note, 0));
}

TEST (DeviceSender, SendsOnlyWhatIsDueInOrderAndNothingForAPartWithoutDevice)
{
    DeviceSender::Outputs outputs;
    auto log = std::make_shared<DeviceLog>();
    outputs[1] = std::make_unique<FakeOutput> (log);
    DeviceSender sender (outputs);

    const juce::uint8 first[3] { 0x91, 60, 1 }, second[3] { 0x91, 61, 1 }, lost[3] { 0x90, 1, 1 };
    sender.queue (1, 20.0, first, 3);
    sender.queue (1, 30.0, second, 3);
    sender.queue (0, 5.0, lost, 3);
    // Parts run from 0 to 3, so 4 is refused at once, whereas part 0 above is accepted although it
    // has no device.
    ASSERT_FALSE (sender.queue (4, 5.0, lost, 3));

    // Returns the time of the next waiting message. The one for part 0 was due at 5 and is dropped
    // without holding up part 1.
    EXPECT_EQ (sender.sendDue (10.0), 20.0);
    EXPECT_TRUE (log->copy().empty());

    EXPECT_EQ (sender.sendDue (25.0), 30.0);
    ASSERT_EQ (log->copy().size(), 1u);
    EXPECT_EQ (log->copy()[0].bytes, bytes (0x91, 60, 1));

    // A message due exactly now is sent, not left for the next call.
    sender.sendDue (30.0);
    ASSERT_EQ (log->copy().size(), 2u);
    EXPECT_EQ (log->copy()[1].bytes, bytes (0x91, 61, 1));
}
