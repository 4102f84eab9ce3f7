#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <memory>

/** The five background writers of an audio take: the mix and one dry stem per part (0 chords, 1 bass,
    2 melody, 3 drums). The message thread installs and takes them out under takeLock; the audio thread only
    tries the lock and hands each block over without touching the disk.

    A writer whose buffer is full refuses a block. So that the files stay aligned with each other and with the
    MIDI recording, the refused frames are owed and written as silence before the next block; every refusal is
    counted for the report at the save. */
class TakeWriters
{
public:
    using Writer = juce::AudioFormatWriter::ThreadedWriter;
    static constexpr int numStems = 4;

    TakeWriters();
    ~TakeWriters();

    /** [message thread] Resets the length, the peaks and the refusal count, starts takeThread when it does not
        run and installs fresh writers on the files (the mix, then the stems by part), at the rate. A file that
        does not open has no writer. Returns whether the mix has one. */
    bool start (const juce::File& mixFile, const std::array<juce::File, numStems>& stemFiles, double sampleRate);

    /** [message thread] Takes every writer out under takeLock, then writes what they owe and deletes them,
        which writes out what they hold and closes their files. */
    void stop();

    /** [message thread, or tests] A writer stands in for the mix (-1) or a stem (0..3), replacing the one there. */
    void install (int index, std::unique_ptr<Writer> writer);

    /** [audio thread] Hands over one block: output channels 0 and min (1, channels - 1) to the mix, channels 0
        and 1 of each stem buffer (null, or one without room for the block, counts as silent) to its stem. Skips
        the block when the lock is held or the output has no channel. */
    void feed (const juce::AudioBuffer<float>& output, const std::array<const juce::AudioBuffer<float>*, numStems>& stems,
               int numSamples) noexcept;

    /** [any thread] */
    bool hasMixWriter() const noexcept;

    /** Runs the writers. */
    juce::TimeSliceThread takeThread { "Quorvelle audio take" };
    /** Guards takeWriter, stemWriters and owedFrames; the audio thread only tries it. */
    juce::SpinLock takeLock;
    std::unique_ptr<Writer> takeWriter;
    std::array<std::unique_ptr<Writer>, numStems> stemWriters;
    /** [audio thread writes, any thread reads] Frames in the mix, the owed silence included. */
    std::atomic<juce::int64> takeLength { 0 };
    /** [audio thread writes, any thread reads] The largest absolute sample of each stem since the start. */
    std::array<std::atomic<float>, numStems> stemPeaks {};
    /** [audio thread writes, any thread reads] Blocks a writer refused since the start, over all five. */
    std::atomic<int> refusedBlocks { 0 };

private:
    /** Writes the owed silence, then the block; returns the frames written. */
    juce::int64 writeAligned (Writer& writer, juce::int64& owed, const float* const* channels, int numSamples) noexcept;
    juce::int64 writeSilence (Writer& writer, juce::int64& owed) noexcept;

    static constexpr int silenceFrames = 4096;
    static constexpr int minSilenceChunk = 64;
    juce::AudioBuffer<float> silence { 2, silenceFrames };
    /** [under takeLock] Frames refused by the mix (0) and the stems (1..4), written as silence when room comes. */
    std::array<juce::int64, numStems + 1> owedFrames {};

    JUCE_DECLARE_NON_COPYABLE (TakeWriters)
};
