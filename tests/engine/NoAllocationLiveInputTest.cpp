/*
 * Counts heap allocations while the processor handles live MIDI, keyboard events, chord previews,
 * side-chain audio and four output devices, once with the host stopped and once with it playing.
 * Setup and eight warm-up blocks run uncounted, and the 992 blocks after them must add nothing.
 * One lambda drives both phases, so whatever it uses has to be allocated beforehand. A last look
 * at a device log shows that MIDI really went out.
 */
#include "AllocationCounter.h"
#include "LiveInputRig.h"

#include <gtest/gtest.h>

using namespace liveinputrig;

TEST (NoAllocation, LiveInputRoutingAndDevicesAllocateNothingPerBlock)
{
    for (const auto hostPlays : { false, true })
    {
        SCOPED_TRACE (hostPlays);
        FakeDevices devices;
        devices.names = { "chords", "bass", "melody", "drums" };

        Rig rig;
        rig.host.isPlaying = hostPlays;
        rig.blockSize = 256;
        auto& processor = rig.processor;
        processor.deviceOpener = devices.opener();
        for (int part = 0; part < 4; ++part)
        {
            processor.setMidiOutDevice (part, devices.names[part]);
            setParameter (processor, ParameterIds::midiOutId (part).toRawUTF8(), 1.0f);
        }

        setParameter (processor, ParameterIds::midiOut, 1.0f);
        setParameter (processor, ParameterIds::whiteChords, 1.0f);
        setParameter (processor, ParameterIds::melody, 2.0f);
        setParameter (processor, ParameterIds::drumsOn, 1.0f);
        rig.prepare();
        ASSERT_TRUE (processor.armSideChainCapture());

        juce::AudioBuffer<float> buffer (2, rig.blockSize);
        juce::MidiBuffer midi;
        // Reserved up front because runBlock refills this buffer inside the counted range, where
        // its growth would be blamed on the processor.
        midi.ensureSize (8192);

        // Fifteen bytes are more than juce::MidiMessage stores inline, so copying this event into
        // a message would touch the heap.
        const juce::uint8 sysex[] { 0xf0, 0x7d, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xf7 };
        const juce::uint8 routingChange[] { 0xb0, 1, 64 };

        auto runBlock = [&] (int index)
        {
            midi.clear();
            const auto pitch = 60 + index % 12;           // white keys make chords, black keys melody
            midi.addEvent (juce::MidiMessage::noteOn (1 + index % 3, pitch, (juce::uint8) 100), 3);
            // Releases the note of the block before: block 13 starts pitch 61 on channel 2, and
            // block 14 ends pitch 61 on channel 2.
            midi.addEvent (juce::MidiMessage::noteOff (1 + (index + 2) % 3, 60 + (index + 11) % 12), 100);
            midi.addEvent (sysex, (int) sizeof (sysex), 50);
            midi.addEvent (routingChange, 3, 60);
            if (index % 50 == 49)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 200);

            if (index % 7 == 0)
            {
                processor.pushKeyboardEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100));
                theory::Slot slot;
                slot.degree = index % 7;
                processor.pushChordPreview (slot);
            }

            for (int i = 0; i < rig.blockSize; ++i)
                buffer.setSample (0, i, 0.25f * (float) std::sin (0.01 * (index * rig.blockSize + i)));

            rig.host.samplePosition = rig.position;
            processor.processBlock (buffer, midi);
            rig.position += rig.blockSize;
        };

        // Blocks 0 and 7 both push a keyboard event and a preview, so those paths have run before
        // counting starts.
        for (int i = 0; i < 8; ++i)
            runBlock (i);

        // Looked up before counting, so that building the id string stays out of the total.
        auto* drumChannel = processor.parameters.getRawParameterValue (ParameterIds::midiChannelId (0));
        std::size_t counted = 0;
        {
            const allocations::ScopedCount count;
            for (int i = 8; i < 1000; ++i)
            {
                // A routing change every 100 blocks sends All Notes Off everywhere. The raw value, as the host's
                // change would arrive: the parameter's own notifications belong to the message thread.
                if (i % 100 == 0)
                    drumChannel->store (i / 100 % 2 == 0 ? 1.0f : 5.0f);

                runBlock (i);
            }

            counted = count.count();
        }

        EXPECT_EQ (counted, 0u);
        EXPECT_FALSE (devices.logs[0]->waitFor (1).empty());
    }
}
