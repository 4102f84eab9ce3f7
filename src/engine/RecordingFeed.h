#pragma once

#include "RecordedMessage.h"
#include "Ring.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The audio thread's share of a MIDI recording: where it starts and which events enter the recording ring.
    [audio thread] Allocation-free. */
namespace recording
{
    using RecordingRing = Ring<RecordedMessage, 16384>;

    /** The bar line at or before position (bars counted from quarter note 0). */
    double startBarLine (double position, double barLength) noexcept;

    /** Pushes every note-on and note-off of midi, in order, at position + sample × quartersPerSample. A note-on
        of velocity 0 becomes a note-off; a note-off carries velocity 0. toChannel (1..16) replaces the event's
        channel when above 0; events on skipChannel (1..16) are left out. Returns the entries the full ring
        dropped. */
    int pushNotes (RecordingRing& ring, const juce::MidiBuffer& midi, double position, double quartersPerSample,
                   int toChannel = 0, int skipChannel = 0) noexcept;
}
