#pragma once

#include "AnalysisResult.h"
#include "MidiNote.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace audiochords
{

/** What the analysis takes from a Standard MIDI File. */
struct MidiFileNotes
{
    bool readOk = false;          // the file opened and parsed as a Standard MIDI File
    double tempo = 0.0;           // BPM of the last tempo event at tick 0 or before; 0 when none
    std::vector<MidiNote> notes;  // pitched notes (channel 10 left out), in track and event order
};

/** Reads the notes and the starting tempo of a Standard MIDI File. */
MidiFileNotes readMidiNotes (const juce::File& file);

/** The notes as simple tones at exactly 11,025 Hz over 0..duration seconds (trunc (11,025 x duration) + 1
    samples): a sine with a little second harmonic below 2 kHz, with a short attack and release. */
std::vector<float> renderMidiNotes (const std::vector<MidiNote>& notes, double duration);

/** Analyses a Standard MIDI File: renders its notes, runs the audio analysis with the file's tempo as an exact
    hint, then refines the chords with the notes themselves. Called on a job's thread; reads only the file. */
Result analyseMidiFile (const juce::File& file);

} // namespace audiochords
