/*
 * Prepares a recorded note sequence for saving and writes it as a MIDI file. writeRecording builds
 * a fresh track from the tempo, the meter and the recorded events, so the caller's sequence is not
 * altered. It does not close held notes itself, so closeOpenNotes has to run on the recording
 * first.
 */
#include "RecordingMidiFile.h"

#include "FileReplace.h"

#include <cmath>

namespace recordingfile
{
    void closeOpenNotes (juce::MidiMessageSequence& sequence, double length)
    {
        sequence.updateMatchedPairs();

        // The note-offs are gathered first and added after the loop, because adding an event while
        // walking the sequence would shift the indices.
        juce::Array<juce::MidiMessage> closing;
        for (int i = 0; i < sequence.getNumEvents(); ++i)
        {
            const auto* holder = sequence.getEventPointer (i);
            const auto& message = holder->message;

            if (message.isNoteOn() && holder->noteOffObject == nullptr)
                closing.add (juce::MidiMessage::noteOff (message.getChannel(), message.getNoteNumber(), (juce::uint8) 0)
                                 .withTimeStamp (length));
        }

        for (const auto& noteOff : closing)
            sequence.addEvent (noteOff);

        // Pairs are matched a second time so that the added note-offs are linked to their
        // note-ons.
        sequence.updateMatchedPairs();
        sequence.sort();
    }

    juce::MidiMessage tempoEvent (double bpm)
    {
        // Zero, negative and NaN tempos all fail the comparison and become 120, which also avoids
        // a division by zero. 120 bpm gives 500000 microseconds, 90 bpm gives 666666.
        const auto safeBpm = bpm > 0.0 ? bpm : 120.0;
        return juce::MidiMessage::tempoMetaEvent ((int) (60000000.0 / safeBpm));
    }

    juce::MidiMessage timeSignatureEvent (double barLength, double beatLength)
    {
        // 1.5 has an exact binary form, so the equality test is reliable. A bar of 4.5 quarters
        // with this beat becomes 9/8; a bar of 3 with a beat of 1 becomes 3/4.
        if (beatLength == 1.5)
            return juce::MidiMessage::timeSignatureMetaEvent ((int) std::round (barLength * 2.0), 8);

        return juce::MidiMessage::timeSignatureMetaEvent (juce::jmax (1, (int) std::round (barLength)), 4);
    }

    bool writeRecording (const juce::File& file, const juce::MidiMessageSequence& recorded, double bpm,
                         double barLength, double beatLength)
    {
        if (recorded.getNumEvents() == 0)
            return false;

        juce::MidiMessageSequence track;
        // Added before the notes, so that at time 0 the tempo and meter stay ahead of a note
        // starting there.
        track.addEvent (tempoEvent (bpm).withTimeStamp (0.0));
        track.addEvent (timeSignatureEvent (barLength, beatLength).withTimeStamp (0.0));

        // Quarter notes become ticks: an event at 1.5 is written at 1440.
        for (const auto* holder : recorded)
            track.addEvent (holder->message.withTimeStamp (holder->message.getTimeStamp() * ticksPerQuarter));

        track.updateMatchedPairs();

        juce::MidiFile midiFile;
        midiFile.setTicksPerQuarterNote (ticksPerQuarter);
        midiFile.addTrack (track);

        // The whole file is built in memory, so a failed conversion returns before the target is
        // touched.
        juce::MemoryOutputStream bytes;
        if (! midiFile.writeTo (bytes, 1))
            return false;

        return statefiles::replaceFileContent (file, bytes.getData(), bytes.getDataSize());
    }
}
