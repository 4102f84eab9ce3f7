#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The recording's Standard MIDI File: closing the notes still open at the stop, the tempo and meter events and
    the file itself. Times of a recording are quarter notes from its start. [message thread] */
namespace recordingfile
{
    inline constexpr int ticksPerQuarter = 960;

    /** Adds a note-off (velocity 0) at length for every note-on above velocity 0 that has no note-off, then
        sorts by time; events of equal time keep their order. */
    void closeOpenNotes (juce::MidiMessageSequence& sequence, double length);

    /** FF 51 03 with 60,000,000 / bpm microseconds per quarter note, truncated. */
    juce::MidiMessage tempoEvent (double bpm);

    /** FF 58 04 of the meter: n/8 with n = barLength × 2 when the beat is a dotted quarter (1.5), else
        barLength/4, both rounded halves away from zero. */
    juce::MidiMessage timeSignatureEvent (double barLength, double beatLength);

    /** Writes the recorded events (times in quarter notes) after the tempo and meter events as a format-1 file
        with one track at 960 ticks per quarter note. The file is replaced only once it is written whole.
        False when nothing was recorded or the file could not be written. */
    bool writeRecording (const juce::File& file, const juce::MidiMessageSequence& recorded, double bpm,
                         double barLength, double beatLength);
}
