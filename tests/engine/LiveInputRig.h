#pragma once

#include "GenerationRig.h"

#include <support/ProcessorInternals.h>

#include <vector>

/** A processor driven block by block with MIDI in, for the live input, the routing and the devices. */
namespace liveinputrig
{
    using generationrig::setParameter;

    /** What one fake device was sent, and when; outlives the device. [sender thread writes, test reads] */
    class DeviceLog
    {
    public:
        struct Sent
        {
            std::vector<juce::uint8> bytes;
            double timeMs = 0.0;
        };

        void add (const juce::uint8* data, int numBytes)
        {
            const juce::ScopedLock scope (lock);
            sent.push_back ({ std::vector<juce::uint8> (data, data + numBytes), juce::Time::getMillisecondCounterHiRes() });
        }

        std::vector<Sent> copy() const
        {
            const juce::ScopedLock scope (lock);
            return sent;
        }

        /** Waits up to two seconds until at least count messages arrived; the messages then. */
        std::vector<Sent> waitFor (size_t count) const
        {
            for (int i = 0; i < 2000; ++i)
            {
                auto messages = copy();
                if (messages.size() >= count)
                    return messages;

                juce::Thread::sleep (1);
            }

            return copy();
        }

    private:
        juce::CriticalSection lock;
        std::vector<Sent> sent;
    };

    class FakeOutput : public MidiDeviceOutput
    {
    public:
        explicit FakeOutput (std::shared_ptr<DeviceLog> logToUse) : log (std::move (logToUse)) {}
        void send (const juce::uint8* data, int numBytes) override   { log->add (data, numBytes); }

    private:
        std::shared_ptr<DeviceLog> log;
    };

    /** Opens a fake device for every identifier in names, with a log per opening; other identifiers fail. */
    struct FakeDevices
    {
        juce::StringArray names;
        std::vector<std::shared_ptr<DeviceLog>> logs;   // in the order of opening
        juce::StringArray openedNames;

        MidiDeviceOpener opener()
        {
            return [this] (const juce::String& identifier) -> std::unique_ptr<MidiDeviceOutput>
            {
                if (! names.contains (identifier))
                    return {};

                logs.push_back (std::make_shared<DeviceLog>());
                openedNames.add (identifier);
                return std::make_unique<FakeOutput> (logs.back());
            };
        }
    };

    /** One message as the tests compare it. */
    struct Message
    {
        int sample = 0;
        std::vector<juce::uint8> bytes;
    };

    inline std::vector<Message> messagesOf (const juce::MidiBuffer& buffer)
    {
        std::vector<Message> messages;
        for (const auto event : buffer)
            messages.push_back ({ event.samplePosition, std::vector<juce::uint8> (event.data, event.data + event.numBytes) });
        return messages;
    }

    inline std::vector<juce::uint8> bytes (int status, int data1, int data2)
    {
        return { (juce::uint8) status, (juce::uint8) data1, (juce::uint8) data2 };
    }

    /** The block's MIDI as the engine left it. */
    struct Block
    {
        std::vector<Message> generated, played, host;
    };

    /** A processor at 48 kHz with a stopped host unless told otherwise. */
    struct Rig
    {
        ChordPlayerProcessor processor;
        testsupport::FakePlayHead host;
        int blockSize = 256;
        juce::int64 position = 0;

        Rig()
        {
            host.sampleRate = 48000.0;
            host.isPlaying = false;
            setParameter (processor, ParameterIds::voiceLead, 0.0f);
        }

        ~Rig()
        {
            processor.setPlayHead (nullptr);
        }

        void prepare()
        {
            processor.setPlayHead (&host);
            processor.setRateAndBufferSizeDetails (48000.0, blockSize);
            processor.prepareToPlay (48000.0, blockSize);
        }

        /** One block with the given input messages, each at its sample. */
        Block block (const std::vector<Message>& input = {})
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            juce::MidiBuffer midi;
            for (const auto& message : input)
                midi.addEvent (message.bytes.data(), (int) message.bytes.size(), message.sample);

            host.samplePosition = position;
            processor.processBlock (buffer, midi);
            position += blockSize;

            return { messagesOf (internals (processor).generatedMidi), messagesOf (internals (processor).playedMidi), messagesOf (midi) };
        }
    };

    /** The note-ons (status 0x9n, velocity > 0) of a list as (channel, pitch) pairs. */
    inline std::vector<std::pair<int, int>> noteOns (const std::vector<Message>& messages)
    {
        std::vector<std::pair<int, int>> notes;
        for (const auto& m : messages)
            if (m.bytes.size() == 3 && (m.bytes[0] & 0xf0) == 0x90 && m.bytes[2] > 0)
                notes.emplace_back ((m.bytes[0] & 0x0f) + 1, m.bytes[1]);
        return notes;
    }

    /** The note-offs (0x8n, or 0x9n with velocity 0) of a list as (channel, pitch) pairs. */
    inline std::vector<std::pair<int, int>> noteOffs (const std::vector<Message>& messages)
    {
        std::vector<std::pair<int, int>> notes;
        for (const auto& m : messages)
            if (m.bytes.size() == 3 && ((m.bytes[0] & 0xf0) == 0x80 || ((m.bytes[0] & 0xf0) == 0x90 && m.bytes[2] == 0)))
                notes.emplace_back ((m.bytes[0] & 0x0f) + 1, m.bytes[1]);
        return notes;
    }
}
