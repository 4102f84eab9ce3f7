/*
 * Translates between CLAP events and MIDI bytes in both directions, without keeping any state.
 * addNoteEvent turns one host event into MIDI at a given sample position, while pushMidiMessage
 * turns one MIDI message into at most one CLAP event, built on the stack and offered to the host
 * through try_push. CLAP counts channels from 0 and JUCE's message factories from 1, so channels
 * shift by one wherever those factories are used.
 */
#include "ClapEvents.h"

namespace clapwrapper
{
    namespace
    {
        // Clamps before shifting, so the result always lies in JUCE's range of 1 to 16: 0 gives 1,
        // 15 gives 16, and 20 also gives 16.
        int channelOf (std::int16_t channel) noexcept { return juce::jlimit (0, 15, (int) channel) + 1; }

        bool validKey (std::int16_t key) noexcept { return key >= 0 && key <= 127; }

        /** The length of a short MIDI message from its status byte; 0 for bytes that start none. */
        int shortMessageLength (std::uint8_t status) noexcept
        {
            if (status < 0x80)
                return 0;

            if (status < 0xf0)
            {
                const auto kind = status & 0xf0;
                // Program change and channel pressure carry one data byte, the other channel
                // messages two. Status 0xc5 masks to 0xc0 and so gives 2.
                return (kind == 0xc0 || kind == 0xd0) ? 2 : 3;
            }

            switch (status)
            {
                case 0xf1: case 0xf3: return 2;
                case 0xf2: return 3;
                // SysEx has no fixed length, so it counts as no short message here.
                case 0xf0: case 0xf7: return 0;
                default: return 1;
            }
        }
    }

    bool addNoteEvent (const clap::event_header& header, juce::MidiBuffer& midi, int samplePosition) noexcept
    {
        // Type numbers only have their meaning inside their own event space, so this test must
        // come before the switch.
        if (header.space_id != clap::coreEventSpace)
            return false;

        switch (header.type)
        {
            case clap::eventNoteOn:
            case clap::eventNoteOff:
            {
                // The declared size must cover the whole struct before the cast below may read it.
                // A shorter event is dropped but still returns true, because the result tells the
                // kind of event and not whether MIDI was added.
                if (header.size < sizeof (clap::event_note))
                    return true;

                const auto& note = reinterpret_cast<const clap::event_note&> (header);
                if (! validKey (note.key))
                    return true;

                const auto velocity = (float) juce::jlimit (0.0, 1.0, note.velocity);
                // A wildcard channel of -1 becomes 0, which puts the note on MIDI channel 1.
                const auto channel = channelOf (note.channel < 0 ? 0 : note.channel);

                if (header.type == clap::eventNoteOn)
                    midi.addEvent (juce::MidiMessage::noteOn (channel, note.key, velocity), samplePosition);
                else
                    midi.addEvent (juce::MidiMessage::noteOff (channel, note.key, velocity), samplePosition);

                return true;
            }

            case clap::eventNoteChoke:
            {
                if (header.size < sizeof (clap::event_note))
                    return true;

                // A choke with wildcards silences every matching channel at once.
                const auto& note = reinterpret_cast<const clap::event_note&> (header);
                for (int channel = 1; channel <= 16; ++channel)
                {
                    // A negative channel matches all sixteen. Channel 2 with key -1 adds one
                    // all-notes-off on MIDI channel 3, while channel -1 with key 60 adds sixteen
                    // note-offs for key 60.
                    if (note.channel >= 0 && channel != channelOf (note.channel))
                        continue;

                    if (validKey (note.key))
                        midi.addEvent (juce::MidiMessage::noteOff (channel, note.key), samplePosition);
                    else
                        midi.addEvent (juce::MidiMessage::allNotesOff (channel), samplePosition);
                }

                return true;
            }

            case clap::eventMidi:
            {
                if (header.size < sizeof (clap::event_midi))
                    return true;

                const auto& event = reinterpret_cast<const clap::event_midi&> (header);
                // The event has a fixed data array, so the true length comes from the status byte;
                // a program change adds two bytes and leaves the third out.
                const auto length = shortMessageLength (event.data[0]);
                if (length > 0)
                    midi.addEvent (event.data, length, samplePosition);

                return true;
            }

            case clap::eventMidiSysex:
            {
                if (header.size < sizeof (clap::event_midi_sysex))
                    return true;

                const auto& event = reinterpret_cast<const clap::event_midi_sysex&> (header);
                // The upper limit also keeps the cast to int in range, and the size is tested
                // before the first byte is read.
                if (event.buffer != nullptr && event.size >= 2 && event.size <= 65536 && event.buffer[0] == 0xf0)
                    midi.addEvent (event.buffer, (int) event.size, samplePosition);

                return true;
            }

            default:
                return false;
        }
    }

    void pushMidiMessage (const juce::uint8* data, int size, std::uint32_t time, const clap::output_events& out) noexcept
    {
        if (data == nullptr || size <= 0)
            return;

        const auto kind = data[0] & 0xf0;
        if (size == 3 && (kind == 0x80 || kind == 0x90))
        {
            clap::event_note note {};
            // By MIDI convention a note-on with velocity 0 ends the note, so the bytes 0x90, 60, 0
            // leave as a note-off for key 60.
            const auto on = kind == 0x90 && data[2] > 0;
            note.header = { (std::uint32_t) sizeof (note), time, clap::coreEventSpace,
                            (std::uint16_t) (on ? clap::eventNoteOn : clap::eventNoteOff), 0 };
            // This marks the note as having no id; the host matches it by port, channel and key.
            note.note_id = -1;
            note.port_index = 0;
            note.channel = (std::int16_t) (data[0] & 0x0f);
            note.key = (std::int16_t) (data[1] & 0x7f);
            // Maps 0 to 127 onto 0.0 to 1.0, so 127 gives exactly 1.0 and 64 about 0.504.
            note.velocity = (data[2] & 0x7f) / 127.0;
            out.try_push (&out, &note.header);
            return;
        }

        if (data[0] == 0xf0)
        {
            clap::event_midi_sysex sysex {};
            sysex.header = { (std::uint32_t) sizeof (sysex), time, clap::coreEventSpace, clap::eventMidiSysex, 0 };
            sysex.port_index = 0;
            // The event points at the caller's bytes instead of copying them, so data must stay
            // valid for as long as the host reads the event.
            sysex.buffer = data;
            sysex.size = (std::uint32_t) size;
            out.try_push (&out, &sysex.header);
            return;
        }

        // JUCE uses 0xff for meta events such as tempo, which have no place in a live stream. The
        // size limit keeps the copy below inside the three data bytes.
        if (size > 3 || data[0] == 0xff)
            return;

        // Zeroed first, so the unused bytes of a one- or two-byte message are 0.
        clap::event_midi midi {};
        midi.header = { (std::uint32_t) sizeof (midi), time, clap::coreEventSpace, clap::eventMidi, 0 };
        midi.port_index = 0;
        for (int i = 0; i < size; ++i)
            midi.data[i] = data[i];

        out.try_push (&out, &midi.header);
    }
}
