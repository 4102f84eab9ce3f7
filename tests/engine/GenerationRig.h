#pragma once

#include <engine/engine.h>
#include <state/state.h>
#include <support/OfflineRender.h>
#include <support/ProcessorInternals.h>

#include <functional>
#include <set>
#include <vector>

/** Drives a processor offline and collects the MIDI that the engine generates in each block, stamped with
    absolute sample positions. */
namespace generationrig
{
    struct Event
    {
        juce::int64 sample = 0;
        int channel = 0;
        int note = 0;
        int velocity = 0;   // 0 for a note-off
        bool on = false;
    };

    inline void setParameter (ChordPlayerProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** A processor at 48 kHz, 120 bpm, 4/4, host playing from 0, MIDI only, with the given style. */
    struct Rig
    {
        ChordPlayerProcessor processor;
        testsupport::FakePlayHead host;
        double sampleRate = 48000.0;

        explicit Rig (int style = 0)
        {
            host.sampleRate = sampleRate;
            setParameter (processor, ParameterIds::style, (float) style);
            setParameter (processor, ParameterIds::voiceLead, 0.0f);
            setParameter (processor, ParameterIds::midiOut, 1.0f);
        }

        /** Renders totalSamples in blocks of blockSize (the last one shorter); beforeBlock may change the host or
            the parameters at a block's first sample. */
        std::vector<Event> run (juce::int64 totalSamples, int blockSize,
                                const std::function<void (juce::int64)>& beforeBlock = {})
        {
            processor.setPlayHead (&host);
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);

            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            std::vector<Event> events;

            for (juce::int64 start = 0; start < totalSamples; start += blockSize)
            {
                const auto size = (int) juce::jmin ((juce::int64) blockSize, totalSamples - start);
                if (beforeBlock)
                    beforeBlock (start);

                host.samplePosition = start;
                buffer.setSize (2, size, false, false, true);
                midi.clear();
                processor.processBlock (buffer, midi);

                for (const auto metadata : internals (processor).generatedMidi)
                {
                    const auto message = metadata.getMessage();
                    if (message.isNoteOnOrOff())
                        events.push_back ({ start + metadata.samplePosition, message.getChannel(), message.getNoteNumber(),
                                            message.isNoteOn() ? (int) message.getVelocity() : 0, message.isNoteOn() });
                }
            }

            processor.setPlayHead (nullptr);
            return events;
        }
    };

    /** The notes that start on a channel at a sample. */
    inline std::set<int> startsAt (const std::vector<Event>& events, juce::int64 sample, int channel)
    {
        std::set<int> notes;
        for (const auto& event : events)
            if (event.on && event.sample == sample && event.channel == channel)
                notes.insert (event.note);
        return notes;
    }

    /** The notes that end on a channel at a sample. */
    inline std::set<int> endsAt (const std::vector<Event>& events, juce::int64 sample, int channel)
    {
        std::set<int> notes;
        for (const auto& event : events)
            if (! event.on && event.sample == sample && event.channel == channel)
                notes.insert (event.note);
        return notes;
    }
}
