#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

/** Records the side-chain input for the chord analysis: armed by the interface, started by the audio thread at
    the first bar line of a playing host, mixed to mono and decimated by a running average to about 11,025
    samples per second, for barsWanted bars or at most 90 seconds.

    The interface writes the factor, rate and capacity only in states idle and done, before it stores armed; the
    audio thread touches them only while armed or capturing; the interface reads samples only once done. Every
    change of state that both sides make is a compare-exchange from the state the changer saw, so a cancel and
    the audio thread's start at a bar line cannot overwrite each other. The buffers are allocated once, at their
    largest, on the first arming: a block of a capture cancelled a moment ago may still be writing the mono mix
    when the next arming runs, so arming never resizes them. */
struct SideChainCapture
{
    enum State
    {
        idle = 0,
        armed = 1,
        capturing = 2,
        done = 3
    };

    static constexpr double targetRate = 11025.0;
    static constexpr double maxSeconds = 90.0;
    /** The highest reduced rate any sample rate gives (the rate over the rounded factor stays below 1.5 times
        the target), so one buffer of this many samples holds 90 seconds at every rate. */
    static constexpr int maxCapacity = (int) (targetRate * 1.5 * maxSeconds) + 1;
    static constexpr int minMonoSize = 8192;

    /** [any thread] */
    std::atomic<int> state { idle };
    /** [message thread sets, audio thread clears] The finish button was pressed during a capture. */
    std::atomic<bool> stopRequest { false };
    int factor = 4;
    double rate = targetRate;
    double tempo = 120.0;
    double startPosition = 0.0;
    /** The captured signal, allocated once at maxCapacity; capacity of it are used at the current rate. */
    std::vector<float> samples;
    int capacity = 0;
    /** [audio thread writes, any thread reads] */
    std::atomic<int> captured { 0 };
    int accumulatedCount = 0;
    float accumulatedSum = 0.0f;
    /** The block's side-chain mixed to mono. */
    std::vector<float> mono;
    /** Samples of this block in mono; -1 when mono was not filled this block. [audio thread] */
    int monoSamples = -1;
    /** [audio thread writes, any thread reads] Whole bars captured so far. */
    std::atomic<int> barsCaptured { 0 };
    int barsWanted = 8;
    /** [audio thread writes, any thread reads] Input level for the panel. */
    std::atomic<float> level { 0.0f };

    //==============================================================================
    /** The decimation factor for a sample rate: the rate over 11,025 rounded, at least 1. */
    static int factorFor (double sampleRate) noexcept;

    /** [message thread] Sets the rate and arms (allocating the buffers on the first arming); false (nothing
        changed) while armed or capturing. */
    bool arm (double sampleRate, int maximumBlockSize);

    /** [message thread, while no block runs: prepareToPlay] Grows the mono mix for a larger block size. */
    void prepare (int maximumBlockSize);

    /** [message thread] Armed → idle; false when the audio thread started the capture first. */
    bool cancel() noexcept;

    /** [message thread] Asks the audio thread to end a running capture. */
    void finish() noexcept;

    /** The finished recording. */
    struct Result
    {
        std::vector<float> samples;
        double rate = targetRate;
        double tempo = 120.0;
    };

    /** [message thread] Once done: the recording, and the capture becomes idle; false in any other state. */
    bool takeResult (Result& result);

    //==============================================================================
    /** [audio thread] Step one of a block, before the buffer is cleared: the mono mix of the first
        numInputChannels channels and the level, while armed or capturing and the block fits mono. */
    void mixInput (const juce::AudioBuffer<float>& buffer, int numInputChannels) noexcept;

    /** What the capture step needs of the block's transport. */
    struct BlockTiming
    {
        bool hostPlays = false;
        double position = 0.0;          // quarter notes at the block start
        double blockLength = 0.0;       // quarter notes in the block
        double quartersPerSample = 0.0;
        double barLength = 4.0;
        double barStart = 0.0;          // the host's last bar start, 0 when unknown
        double tempo = 120.0;
    };

    /** [audio thread] The capture step, once the tempo and the meter are known. */
    void update (const BlockTiming& timing) noexcept;

    /** [audio thread] Ends the capture: done when more than half a second was recorded, else idle. */
    void stop() noexcept;
};
