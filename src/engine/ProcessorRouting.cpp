/*
 * Sends the parts, each on its chosen channel, to the host's MIDI output and to per-part device
 * buffers. routeParts fills both and, in MIDI-only mode, empties the buffers the instruments read,
 * so it has to run after splitParts and before renderAndMix. sendToDevices and handOverMidi then
 * pass on what it gathered for the block.
 */
#include "ChordPlayerProcessor.h"

#include "MidiRouting.h"

namespace
{
    constexpr double deviceLeadMs = 10.0;
}

routing::Settings ChordPlayerProcessor::readRouting() const noexcept
{
    routing::Settings settings;
    settings.mode = routing::clampMode (params.midiOut != nullptr ? params.midiOut->load() : 0.0f);

    for (size_t part = 0; part < (size_t) routing::numParts; ++part)
    {
        const auto* on = params.midiOutPart[part];
        const auto* channel = params.midiChPart[part];
        settings.on[part] = on != nullptr && on->load() > 0.5f;
        // Without a channel parameter the part keeps the channel in force, so its notes stay where
        // they were.
        settings.channels[part] = channel != nullptr ? routing::clampChannel (channel->load())
                                                     : published.routedChannels[part].load();
    }

    return settings;
}

void ChordPlayerProcessor::routeParts() noexcept
{
    hostMidiOut.clear();

    const auto settings = readRouting();
    const auto key = routing::routingKey (settings);

    // Notes already sent would get their note-offs on the new channel only: a chord begun on
    // channel 1 would hang there after a move to 5. The old channels are therefore released at
    // sample 0, ahead of this block's events, while routedChannels still holds them.
    if (key != routingKey)
    {
        if (routingMode != routing::off)
        {
            for (size_t part = 0; part < (size_t) routing::numParts; ++part)
            {
                const auto channel = published.routedChannels[part].load();
                routing::addAllNotesOff (hostMidiOut, channel, 0);
                routing::addAllNotesOff (deviceBuffers[part], channel, 0);
            }
        }

        // From here on the buffers are emptied below, so the built-in voices would not see the
        // note-offs for what they hold.
        if (settings.mode == routing::midiOnly && routingMode != routing::midiOnly)
            for (auto* synth : { &chordSynth, &bassSynth, &chordBassSynth, &melodySynth })
                synth->allNotesOff (0, true);

        routingMode = settings.mode;
        routingKey = key;

        for (size_t part = 0; part < (size_t) routing::numParts; ++part)
            published.routedChannels[part] = settings.channels[part];
    }

    // Returns only after the change is handled, so that switching off still releases the notes
    // sent before.
    if (settings.mode == routing::off)
        return;

    auto send = [this, &settings] (const juce::MidiMessageMetadata& event, int part)
    {
        const auto channel = settings.channels[(size_t) part];
        routing::addOnChannel (hostMidiOut, event.data, event.numBytes, event.samplePosition, channel);
        routing::addOnChannel (deviceBuffers[(size_t) part], event.data, event.numBytes, event.samplePosition, channel);
    };

    for (const auto event : generatedMidi)
    {
        const auto part = routing::partOfChannel (routing::channelOf (event.data, event.numBytes));
        if (settings.on[(size_t) part])
            send (event, part);
    }

    // Channel 3 in playedMidi is the composed melody that splitParts copied from generatedMidi;
    // the loop above has already sent it, and sending it again would double each note.
    if (settings.on[(size_t) routing::melodyPart])
        for (const auto event : playedMidi)
            if (routing::channelOf (event.data, event.numBytes) != 3)
                send (event, routing::melodyPart);

    if (settings.mode == routing::midiOnly)
    {
        chordMidi.clear();
        bassMidi.clear();
        playedMidi.clear();
    }
}

void ChordPlayerProcessor::sendToDevices() noexcept
{
    // A try-lock, so the audio thread does not wait. When the lock is held elsewhere, this block's
    // device events are dropped by the clearing below.
    const juce::SpinLock::ScopedTryLockType scope (deviceLock);

    if (scope.isLocked())
    {
        for (size_t part = 0; part < (size_t) routing::numParts; ++part)
        {
            if (deviceOutputs[part] == nullptr || deviceBuffers[part].isEmpty())
                continue;

            // Sample offsets become clock times: at 48000 Hz, sample 480 is 10 ms into the block
            // and so is due 20 ms from now, lead included.
            const auto start = juce::Time::getMillisecondCounterHiRes() + deviceLeadMs;
            const auto msPerSample = 1000.0 / sampleRate;

            for (const auto event : deviceBuffers[part])
                deviceSender.queue ((int) part, start + event.samplePosition * msPerSample, event.data, event.numBytes);
        }
    }

    for (auto& buffer : deviceBuffers)
        buffer.clear();
}

void ChordPlayerProcessor::handOverMidi (juce::MidiBuffer& hostMidi) noexcept
{
    // Copied rather than swapped: a swap would leave the engine holding the host's storage, whose room it
    // cannot know, and the next block's routing could then grow it.
    hostMidi.clear();
    hostMidi.addEvents (hostMidiOut, 0, -1, 0);
}
