/*
 * Streams the block's generated notes to a MIDI port that the DAW can record, and does so only
 * while the DAW is heard to be listening. feedDawPort sends numbered marker pairs through the
 * port; takeMarkerEcho recognises them when the host hands them back and refreshes lastEchoMs,
 * without which no notes go out. portNotesOn holds what has been started on the port, so that it
 * can be ended when sending stops or a part is switched off. updateDawPort and closeDawPort open
 * and close the port, and tell the block feed through published.dawPortOpen.
 */
#include "ChordPlayerProcessor.h"

#include "MidiBytes.h"

// The record-into-DAW port: markers and their echo, the block feed, and opening and closing the port.

namespace
{
    constexpr int markerChannelStatus = 0xbf; // control change, channel 16
    constexpr int markerHigh = 118;
    constexpr int markerLow = 119;
    constexpr double markerIntervalMs = 200.0;
    // Three and a half marker intervals, so a couple of lost or late echoes do not interrupt the
    // notes.
    constexpr double echoHoldMs = 700.0;
    constexpr double echoMaxAgeMs = 1500.0;
    constexpr int catchUpVelocity = 90;
    constexpr int firstPortChannel = 13;

    bool isOn (const std::atomic<float>* value) noexcept
    {
        // A missing parameter counts as off.
        return value != nullptr && value->load() > 0.5f;
    }

    /** The port channel of a generated channel: bass 16, composed melody 14, drums 13, every other one 15. */
    int portChannelFor (int channel) noexcept
    {
        switch (channel)
        {
            case 2:  return 16;
            case 3:  return 14;
            case 10: return 13;
            default: return 15;
        }
    }

    struct Switches
    {
        bool chords = false, bass = false, melody = false;

        bool any() const noexcept                   { return chords || bass || melody; }

        /** The switch of a generated channel's part; the drums go with the chords. */
        bool forChannel (int channel) const noexcept
        {
            // Takes a generated channel (2, 3, 10 and so on); forPortChannel is its counterpart
            // for the port's own channels 13 to 16, and the two have to agree with portChannelFor.
            return channel == 2 ? bass : (channel == 3 ? melody : chords);
        }

        bool forPortChannel (int portChannel) const noexcept
        {
            return portChannel == 16 ? bass : (portChannel == 14 ? melody : chords);
        }
    };
}

//==============================================================================
bool ChordPlayerProcessor::takeMarkerEcho (const juce::uint8* data, int numBytes) noexcept
{
    if (data == nullptr || numBytes < 3 || (int) data[0] != markerChannelStatus || ! midibytes::hasValidDataBytes (data, numBytes))
        return false;

    const auto controller = (int) data[1];
    const auto value = (int) data[2];

    // The high half comes first and is only remembered; nothing can be matched until the low half
    // follows.
    if (controller == markerHigh)
    {
        pendingEchoHigh = value;
        return true;
    }

    if (controller != markerLow)
        return false;

    // A low half without a high half before it is still reported as a marker, but refreshes
    // nothing. The halves 39 and 8 give 39 * 128 + 8 = 5000.
    if (pendingEchoHigh >= 0)
    {
        const auto id = pendingEchoHigh * 128 + value;
        const auto now = blockValues.nowMs;
        // Each high half serves one low half, so a repeated low half cannot match again.
        pendingEchoHigh = -1;

        // Only an id from the ring sent less than echoMaxAgeMs ago counts, so markers played back
        // from an old recording rarely pass for a live echo.
        for (const auto& marker : markerRing)
            if (marker.id == id && now - marker.sentMs < echoMaxAgeMs)
                lastEchoMs = now;
    }

    return true;
}

void ChordPlayerProcessor::detectMarkerEcho (const juce::MidiBuffer& hostMidi) noexcept
{
    // The result is not needed here: the markers stay in the host's buffer, and handleHostMidi
    // skips them in its own copy.
    for (const auto event : hostMidi)
        takeMarkerEcho (event.data, event.numBytes);
}

//==============================================================================
bool ChordPlayerProcessor::pushToPort (int status, int data1, int data2, double dueMs) noexcept
{
    return portSender.push ((juce::uint8) status, (juce::uint8) data1, (juce::uint8) data2, dueMs);
}

void ChordPlayerProcessor::endPortNotes (int portChannel, double dueMs) noexcept
{
    // Channels 13 to 16 use rows 0 to 3.
    auto& notes = portNotesOn[(size_t) (portChannel - firstPortChannel)];

    for (int note = 0; note < 128; ++note)
    {
        if (notes[(size_t) note])
        {
            pushToPort (0x80 + portChannel - 1, note, 0, dueMs);
            // Clearing the flag makes a second call for the same channel send nothing, which lets
            // feedDawPort call this in every block for a part that is off.
            notes[(size_t) note] = false;
        }
    }
}

void ChordPlayerProcessor::feedDawPort() noexcept
{
    const auto& v = blockValues;
    const auto now = v.nowMs;

    Switches switches;
    switches.chords = isOn (params.recordChords);
    switches.bass = isOn (params.recordBass);
    // The melody counts only while it is also being composed; updateDawPort looks at the record
    // switch alone, so the port may be open with nothing to send.
    switches.melody = isOn (params.autoMelody) && isOn (params.recordMelody);

    const auto open = published.dawPortOpen.load();
    // All conditions must hold at once. With the last echo at 1000 ms, sending goes on until just
    // before 1700 ms unless another echo arrives.
    const auto sending = v.host.getIsPlaying() && open && v.sync && switches.any() && now - lastEchoMs < echoHoldMs;
    published.dawLinkLive.store (sending);

    if (! open)
    {
        // Closing the port silenced its channels.
        if (portSendingLastBlock)
            for (auto& notes : portNotesOn)
                notes.fill (false);

        portSendingLastBlock = false;
        return;
    }

    // Markers do not depend on `sending`: they have to go out first, since only their echo can
    // start it.
    if (switches.any() && now - lastMarkerMs > markerIntervalMs)
    {
        // Two 7-bit data bytes hold 128 * 128 = 16384 ids. Id 5000 goes out as 39 and 8, high half
        // first as takeMarkerEcho expects.
        const auto id = markerRandom.nextInt (16384);
        markerRing[(size_t) markerRingIndex] = { id, now };
        markerRingIndex = (markerRingIndex + 1) % (int) markerRing.size();
        pushToPort (markerChannelStatus, markerHigh, id / 128, now);
        pushToPort (markerChannelStatus, markerLow, id % 128, now);
        lastMarkerMs = now;
    }

    // A note this block starts goes out with the block's events, at its own time, not twice.
    auto startsInBlock = [this] (int channel, int note) noexcept
    {
        for (const auto event : generatedMidi)
            if (event.numBytes >= 3 && event.data[0] == 0x90 + channel - 1 && event.data[1] == note && event.data[2] > 0)
                return true;

        return false;
    };

    auto markOn = [this] (int portChannel, int note, bool on) noexcept
    {
        portNotesOn[(size_t) (portChannel - firstPortChannel)][(size_t) (note & 0x7f)] = on;
    };

    // On the first sending block, notes already sounding had their note-on before the port was
    // listening, so they are started now at a fixed velocity.
    if (sending && ! portSendingLastBlock)
    {
        for (int i = 0; i < activeNotes.size(); ++i)
        {
            const auto& note = activeNotes[i];
            // Owners from 0 up are keys played live (see handleHostMidi); their chords are not
            // caught up.
            if (note.owner >= 0 || ! switches.forChannel (note.channel) || startsInBlock (note.channel, note.note))
                continue;

            const auto portChannel = portChannelFor (note.channel);
            pushToPort (0x90 + portChannel - 1, note.note, catchUpVelocity, now);
            markOn (portChannel, note.note, true);
        }
    }

    if (sending)
    {
        // A part switched off while the others go on: its notes end now rather than hang in the DAW.
        for (int portChannel = firstPortChannel; portChannel <= 16; ++portChannel)
            if (! switches.forPortChannel (portChannel))
                endPortNotes (portChannel, now);

        const auto msPerSample = 1000.0 / (sampleRate > 0.0 ? sampleRate : 44100.0);

        for (const auto event : generatedMidi)
        {
            if (event.numBytes < 3)
                continue;

            const auto type = (int) event.data[0] & 0xf0;
            if (type != 0x80 && type != 0x90)
                continue;

            const auto channel = ((int) event.data[0] & 0x0f) + 1;
            if (! switches.forChannel (channel))
                continue;

            const auto portChannel = portChannelFor (channel);
            const auto note = (int) event.data[1];
            const auto velocity = (int) event.data[2];
            const auto isNoteOn = type == 0x90 && velocity > 0;
            // Events are due one block length after their place in this block, which keeps their
            // spacing and leaves the sender time. At 48000 Hz, sample 100 of a 512-sample block is
            // due 612 / 48 = 12.75 ms after `now`.
            const auto due = now + (v.numSamples + event.samplePosition) * msPerSample;

            // A note-on with velocity 0 is a note-off in MIDI and is sent as one, so portNotesOn
            // agrees with what the receiver holds.
            pushToPort ((isNoteOn ? 0x90 : 0x80) + portChannel - 1, note, isNoteOn ? velocity : 0, due);
            markOn (portChannel, note, isNoteOn);
        }
    }
    else if (portSendingLastBlock)
    {
        // Sending has just stopped: everything still sounding is released at once, whatever the
        // switches say now.
        for (int i = 0; i < activeNotes.size(); ++i)
        {
            const auto& note = activeNotes[i];
            const auto portChannel = portChannelFor (note.channel);
            pushToPort (0x80 + portChannel - 1, note.note, 0, now);
            markOn (portChannel, note.note, false);
        }

        // Notes that ended earlier in this block, or whose part was switched off, end too.
        for (int portChannel = firstPortChannel; portChannel <= 16; ++portChannel)
            endPortNotes (portChannel, now);
    }

    portSendingLastBlock = sending;
}

//==============================================================================
void ChordPlayerProcessor::updateDawPort()
{
    const auto wanted = isOn (params.recordChords) || isOn (params.recordBass) || isOn (params.recordMelody);

    if (! wanted)
    {
        // Turning all record switches off clears the failure, so the next switch-on tries to open
        // the port again.
        dawPortFailed = false;

        if (published.dawPortOpen.load() || dawPort != nullptr)
            closeDawPort();

        return;
    }

    // After a failed attempt nothing is retried while a switch stays on.
    if (published.dawPortOpen.load() || dawPortFailed)
        return;

    auto port = dawPortOpener ? dawPortOpener ("Quorvelle") : nullptr;
    if (port == nullptr)
    {
        // As on platforms without such a port: the record switches have no effect.
        dawPortFailed = true;
        return;
    }

    dawPort = std::move (port);

    // Entries left by a block that was still running when the port last closed.
    portSender.ring.drain ([] (const PortSender::PortMessage&) {});
    portSender.start (dawPort.get());
    // Published last, so the block feed pushes only once the sender is running on the new port.
    published.dawPortOpen = true;
}

void ChordPlayerProcessor::closeDawPort()
{
    // The flag falls first so that later blocks stop pushing, then the sender stops, because it
    // holds a plain pointer to the port that is destroyed below.
    published.dawPortOpen = false;
    portSender.stop();

    if (dawPort != nullptr)
    {
        for (int channel = firstPortChannel; channel <= 16; ++channel)
        {
            // Controller 123 is all notes off. It goes straight to the port, as the stopped sender
            // no longer delivers what is queued.
            const juce::uint8 allNotesOff[] = { (juce::uint8) (0xb0 + channel - 1), 123, 0 };
            dawPort->send (allNotesOff, 3);
        }
    }

    dawPort.reset();
}
