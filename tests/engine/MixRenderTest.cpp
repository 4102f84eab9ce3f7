/*
 * Renders several bars of the default chain into one long buffer, stops the host and lets the tail
 * ring out. One test measures peak and RMS level over chosen stretches of that buffer; the other
 * writes it to a WAV file and has sox judge the file independently. Both use renderPlayThenStop,
 * so playing starts at sample 0 and the tail at `playSamples`.
 */
#include "MixRig.h"
#include "../state/ExternalTool.h"

#include <gtest/gtest.h>

using namespace mixrig;

namespace
{
    constexpr int bar = 96000; // one 4/4 bar at 120 bpm and 48 kHz

    /** Plays the default chain on synthesised rows for `playSamples`, then stops the host for `stopSamples`. */
    juce::AudioBuffer<float> renderPlayThenStop (int blockSize, int playSamples, int stopSamples)
    {
        Rig rig (blockSize, true);
        setParameter (rig.processor, ParameterIds::chordSound, 17.0f);  // synthesised piano
        setParameter (rig.processor, ParameterIds::melodySound, 18.0f);

        juce::AudioBuffer<float> out (2, playSamples + stopSamples);
        out.clear();

        for (int start = 0; start < out.getNumSamples(); start += blockSize)
        {
            // The host changes state only at block starts. With blocks of 97 and 384,000 samples
            // to play, the last playing block starts at 383,926 and runs 23 samples past the stop.
            rig.host.isPlaying = start < playSamples;
            rig.block();

            // The last block may reach past the end of `out`: 624,000 samples in blocks of 97
            // leave 96 for the last copy.
            const auto length = juce::jmin (blockSize, out.getNumSamples() - start);
            for (int channel = 0; channel < 2; ++channel)
                out.copyFrom (channel, start, rig.buffer, channel, 0, length);
        }

        return out;
    }

    float peakOf (const juce::AudioBuffer<float>& audio, int start, int length)
    {
        return juce::jmax (audio.getMagnitude (0, start, length), audio.getMagnitude (1, start, length));
    }

    float rmsOf (const juce::AudioBuffer<float>& audio, int start, int length)
    {
        const auto left = audio.getRMSLevel (0, start, length);
        const auto right = audio.getRMSLevel (1, start, length);
        // Averages the power of both channels, not their levels: 0.3 and 0.1 give sqrt (0.05),
        // about 0.224.
        return std::sqrt (0.5f * (left * left + right * right));
    }

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
    {
        // JUCE's file output stream appends to an existing file, so a leftover from an earlier run
        // has to go first.
        file.deleteFile();
        auto stream = file.createOutputStream();
        if (stream == nullptr)
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 2, 24, {}, 0));
        if (writer == nullptr)
            return false;

        // The writer has owned the stream since its creation succeeded; without the release both
        // pointers would delete it. On failure the stream stays with `stream`, hence the check
        // first. The writer is destroyed on return, which completes the file before sox opens it.
        stream.release();
        return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    /** A value of sox's "stat" report, e.g. "Maximum amplitude"; NaN when it is missing. */
    double soxStat (const juce::String& report, const juce::String& name)
    {
        // The name has to match the report's own spacing, as in "RMS     amplitude".
        for (const auto& line : juce::StringArray::fromLines (report))
            if (line.startsWith (name))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue();

        // Comparisons with NaN are false, so a missing line fails the expectation instead of
        // passing as 0.
        return std::nan ("");
    }
}

TEST (MixRender, DefaultChainSoundsWithinFullScaleAndFallsSilentAfterTheTail)
{
    const auto playSamples = 4 * bar;
    const auto stopSamples = 5 * 48000;
    const auto second = 48000;

    // 97 is odd and no multiple of the 32-sample envelope chunks, so block edges fall at ever
    // different places in the music.
    for (const auto blockSize : { 512, 97 })
    {
        SCOPED_TRACE (blockSize);
        const auto audio = renderPlayThenStop (blockSize, playSamples, stopSamples);

        EXPECT_LE (peakOf (audio, 0, audio.getNumSamples()), 1.0f);
        EXPECT_GT (rmsOf (audio, 0, playSamples), 0.02f);

        // Every bar sounds, the last one as well.
        for (int b = 0; b < 4; ++b)
            EXPECT_GT (rmsOf (audio, b * bar, bar), 0.01f) << "bar " << b;

        // The reverb rings on after the stop and has fallen by 60 dB once the two-second tail is over; two
        // seconds later it lies below -100 dBFS.
        EXPECT_GT (peakOf (audio, playSamples, second / 10), 1.0e-2f);
        EXPECT_LT (peakOf (audio, playSamples + 5 * second / 2, second / 2), 1.0e-3f);
        // The window runs from 4.5 s to 5 s after the stop and ends exactly with the rendered
        // audio; a shorter `stopSamples` would make it read past the end.
        EXPECT_LT (peakOf (audio, playSamples + 9 * second / 2, second / 2), 1.0e-5f);
    }
}

TEST (MixRender, RenderedWavPassesSoxStat)
{
    const auto sox = statetest::findTool ("sox");
    if (! sox)
        GTEST_SKIP() << "sox is not installed";

    const auto audio = renderPlayThenStop (512, 4 * bar, 3 * 48000);
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("mix-render.wav");
    ASSERT_TRUE (writeWav (file, audio));

    // "-n" stands for no output file; the "stat" effect only measures and reports.
    const auto run = statetest::runTool (*sox, { file.getFullPathName(), "-n", "stat" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Four bars of 2 s plus 3 s of tail.
    EXPECT_NEAR (soxStat (run.output, "Length (seconds)"), 11.0, 1.0e-3);
    EXPECT_LE (soxStat (run.output, "Maximum amplitude"), 1.0);
    EXPECT_GE (soxStat (run.output, "Minimum amplitude"), -1.0);
    EXPECT_GT (soxStat (run.output, "RMS     amplitude"), 0.01);
    // A failed ASSERT above returns earlier and leaves the file behind; the next writeWav deletes
    // it.
    file.deleteFile();
}
