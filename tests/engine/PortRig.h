#pragma once

#include <engine/engine.h>
#include <state/state.h>
#include <support/OfflineRender.h>
#include <support/ProcessorInternals.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

/** A stand-in for the record-into-DAW port and a processor driven block by block on a fake millisecond clock,
    with the port's ring read directly (its sender thread does not run). */
namespace portrig
{
    /** What a port output was sent, kept beyond the output's life. [any thread] */
    struct SentLog
    {
        struct Sent
        {
            std::array<juce::uint8, 3> bytes {};
            double atMs = 0.0;
        };

        void add (const juce::uint8* data, int numBytes, double atMs)
        {
            const std::lock_guard<std::mutex> scope (lock);
            Sent entry;
            for (int i = 0; i < juce::jmin (3, numBytes); ++i)
                entry.bytes[(size_t) i] = data[i];
            entry.atMs = atMs;
            sent.push_back (entry);
        }

        std::vector<Sent> copy()
        {
            const std::lock_guard<std::mutex> scope (lock);
            return sent;
        }

        std::mutex lock;
        std::vector<Sent> sent;
    };

    /** A port output that logs what it is sent, stamped with the clock. */
    struct FakeOutput : public MidiDeviceOutput
    {
        explicit FakeOutput (std::shared_ptr<SentLog> logToUse) : log (std::move (logToUse)) {}

        void send (const juce::uint8* data, int numBytes) override   { log->add (data, numBytes, clock()); }

        std::shared_ptr<SentLog> log;
        std::function<double()> clock { &juce::Time::getMillisecondCounterHiRes };
    };

    inline void setParameter (ChordPlayerProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** One message taken from the port's ring, with the block it came from. */
    struct Queued
    {
        int status = 0, data1 = 0, data2 = 0;
        double dueMs = 0.0;
        double blockNowMs = 0.0;
        bool isMarker() const noexcept   { return status == 0xbf && (data1 == 118 || data1 == 119); }
        bool isNote() const noexcept     { return (status & 0xe0) == 0x80; }
    };

    struct Rig
    {
        ChordPlayerProcessor processor;
        testsupport::FakePlayHead host;
        double sampleRate = 48000.0;
        int blockSize = 512;
        /** [test thread writes, the port sender thread reads through the block clock] */
        std::atomic<double> nowMs { 1000.0 };
        std::vector<Queued> queued;

        Rig()
        {
            host.sampleRate = sampleRate;
            host.isPlaying = false;
            setParameter (processor, ParameterIds::voiceLead, 0.0f);
            processor.blockClock = [this] { return nowMs.load(); };
            processor.setPlayHead (&host);
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);
            processor.published.dawPortOpen = true;
        }

        ~Rig()
        {
            processor.published.dawPortOpen = false;
            processor.setPlayHead (nullptr);
        }

        double blockMs() const noexcept  { return blockSize * 1000.0 / sampleRate; }

        /** Runs one block at nowMs with the input MIDI, collects what it queued, then moves the clock on. */
        std::vector<Queued> block (const juce::MidiBuffer& input = {})
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi (input);
            processor.processBlock (buffer, midi);

            if (host.isPlaying)
                host.samplePosition += blockSize;

            std::vector<Queued> fromBlock;
            DawPortSender::PortMessage message;
            while (internals (processor).portSender.ring.pop (message))
                fromBlock.push_back ({ message.bytes[0], message.bytes[1], message.bytes[2], message.dueMs, nowMs });

            queued.insert (queued.end(), fromBlock.begin(), fromBlock.end());
            nowMs += blockMs();
            return fromBlock;
        }

        /** Runs blocks until the clock has moved on by ms. */
        void runFor (double ms)
        {
            const auto end = nowMs + ms;
            while (nowMs < end)
                block();
        }

        /** The echo of the last marker queued so far, as the DAW would play it back. */
        juce::MidiBuffer echoOfLastMarker() const
        {
            int high = -1, low = -1;
            for (const auto& entry : queued)
            {
                if (entry.status == 0xbf && entry.data1 == 118)
                    high = entry.data2;
                if (entry.status == 0xbf && entry.data1 == 119)
                    low = entry.data2;
            }

            juce::MidiBuffer echo;
            echo.addEvent (juce::MidiMessage::controllerEvent (16, 118, high), 0);
            echo.addEvent (juce::MidiMessage::controllerEvent (16, 119, low), 1);
            return echo;
        }
    };
}
