#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The chain as a Standard MIDI File: its meta events, its name, its tracks and the file itself. The processor's
    exportChainMidi gathers the notes; this writes them. Times of the sequences are ticks of 960 per quarter
    note. Message thread. */
namespace chainmidi
{
    inline constexpr int ticksPerQuarter = 960;

    /** Part numbers of a single-part export, and every part. */
    inline constexpr int allParts = -1;

    /** The time signature written for a meter (bar and beat length in quarter notes): compound meters (beats of
        1.5) as eighths, everything else as quarters, so 7/8 becomes 4/4. */
    struct TimeSignature
    {
        int numerator = 4;
        int denominatorPower = 2;   // the denominator as a power of two
    };

    TimeSignature timeSignatureFor (double barLength, double beatLength) noexcept;

    /** Whole microseconds per quarter note at a tempo in beats per minute. */
    int microsecondsPerQuarter (double tempo) noexcept;

    /** Adds the tempo and then the time-signature event at tick 0. */
    void addTempoAndMeter (juce::MidiMessageSequence& sequence, double tempo, double barLength, double beatLength);

    /** The file name: the symbols of the sounding chords joined by spaces, "#" as "s" and "/" as "_",
        "Chord Progression" when there are none, the part's name and " - " in front for a single part (0 chords,
        1 bass, 2 melody, 3 drums), cut to 80 characters, then ".mid". */
    juce::String fileNameFor (const juce::StringArray& chordSymbols, int part);

    /** The track names of the split file's part tracks, by channel 1, 2, 3 and 10; empty for other channels. */
    juce::String trackNameOf (int channel);

    /** The file at 960 ticks per quarter note. Split: a track of the meta events, then one named track per part
        channel (chords, bass, melody, drums) that has events. Otherwise one track with everything. */
    juce::MidiFile buildFile (const juce::MidiMessageSequence& sequence, bool split);

    /** The file's bytes as format 1; empty when the writer fails. */
    juce::MemoryBlock encode (const juce::MidiFile& file);

    /** Writes the file through a temporary file renamed over the target, so a failure leaves an old file as it
        was. Returns whether the target now holds the file. */
    bool writeFile (const juce::MidiFile& file, const juce::File& target);

    /** One drum hit of the export, at its humanized time in quarter notes from the chain's start: on at that
        time (0 when it lies before the start), off 0.12 quarter notes later but not after chainLength, on
        channel 10. A hit humanized to the chain's end or later is left out, as its note would end before it
        starts. */
    void addDrumHit (juce::MidiMessageSequence& sequence, int note, int velocity, double time, double chainLength);
}
