#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** The files of an audio take: the WAV writers, the names of the saved part files and the message that reports
    a saved take. [message thread] */
namespace takefiles
{
    inline constexpr int numParts = 4;
    inline constexpr int writerBufferFrames = 131072;
    inline constexpr int streamBufferBytes = 32768;

    /** A fresh WAV file (PCM, 2 channels, 24 bits, no metadata) at the rate (44,100 when it is not above 0),
        written through a threaded writer of 131,072 frames on thread; null when the file or the writer fails. */
    std::unique_ptr<juce::AudioFormatWriter::ThreadedWriter> openWriter (const juce::File& file, double sampleRate,
                                                                         juce::TimeSliceThread& thread);

    /** Whole seconds of frames at the rate, halves to the even neighbour; 0 when the rate is not above 0. */
    int seconds (juce::int64 frames, double sampleRate) noexcept;

    /** "m:ss". */
    juce::String minutesAndSeconds (int seconds);

    /** Beside target: its name without extension + " — " + the part's localised name (0 chords, 1 bass,
        2 melody, 3 drums) + ".wav". */
    juce::File partFileBeside (const juce::File& target, int part);

    /** What a saved take reports. */
    struct SavedTake
    {
        juce::File target;
        int seconds = 0;
        int partFiles = 0;
        juce::File midiFile;        // none when no MIDI file was written
        int refusedBlocks = 0;      // blocks the disk did not take in time, written as silence
    };

    /** The localised message for a saved take. */
    juce::String savedMessage (const SavedTake& take);
}
