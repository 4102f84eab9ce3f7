#pragma once

#include "ClapAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Translation between the host's note and MIDI events and the processor's MIDI buffer.
namespace clapwrapper
{
    /** Adds a note or MIDI event of the host to the block's MIDI at a sample position; other events are left
        alone. Returns whether the event was one of them. [audio thread] */
    bool addNoteEvent (const clap::event_header&, juce::MidiBuffer&, int samplePosition) noexcept;

    /** Hands one MIDI message of the processor to the host on note port 0: notes as note events, everything
        else as MIDI or SysEx events. [audio thread] */
    void pushMidiMessage (const juce::uint8* data, int size, std::uint32_t time, const clap::output_events&) noexcept;
}
