#include "SignalSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
    // Mono samples of a fixture rendered by make-fixtures.py (fluidsynth, FluidR3 GM), or empty when unreadable.
    std::vector<float> readFixture (const char* name, double& sampleRate)
    {
        const auto file = juce::File (QUORVELLE_TEST_DATA).getChildFile ("audiochords").getChildFile (name);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (file.createInputStream().release(), true));

        if (reader == nullptr || reader->numChannels != 1)
            return {};

        juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
        sampleRate = reader->sampleRate;

        const auto* data = buffer.getReadPointer (0);
        return { data, data + buffer.getNumSamples() };
    }
}

TEST (RenderedSongs, TempoAndKeyOfRenderedSongs)
{
    struct Row
    {
        const char* file;
        double tempo;
        int key, mode;
    };

    const Row rows[] = {
        { "song_one.wav", 104.0, 2, 0 }, // D A Bm G
        { "song_two.wav", 136.0, 4, 1 }, // Em Am B Em
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.file);

        double sampleRate = 0.0;
        auto samples = readFixture (row.file, sampleRate);
        ASSERT_FALSE (samples.empty());
        ASSERT_EQ (sampleRate, 11025.0);

        const auto result = audiochords::analyseSamples (samples, sampleRate, {});
        EXPECT_EQ (result.error, "");
        EXPECT_NEAR (result.tempo, row.tempo, 0.02 * row.tempo);
        EXPECT_EQ (result.key, row.key);
        EXPECT_EQ (result.mode, row.mode);
    }
}

TEST (RenderedSongs, TrackedBeatsFallOnTheSongsBeats)
{
    double sampleRate = 0.0;
    auto samples = readFixture ("song_two.wav", sampleRate);
    ASSERT_FALSE (samples.empty());

    const auto front = audiochords::runFrontEnd (samples, sampleRate);
    const auto tempo = audiochords::chooseTempo ({}, {}, front.onset, sampleRate, front.chroma);

    audiochords::BeatSources sources;
    sources.lag = tempo.lag;
    sources.resultTempo = tempo.tempo;
    const auto beats = audiochords::trackBeats (front.onset, sampleRate, front.sampleCount / sampleRate, sources);

    // The song's beats lie at k * 60/136 s from 0; the tracker places its beats at onset frame centres.
    const double spb = 60.0 / 136.0;
    ASSERT_GE (beats.size(), 25u);

    int near = 0;
    for (const auto beat : beats)
    {
        const double phase = std::fmod (beat, spb);
        if (std::min (phase, spb - phase) < 0.035)
            ++near;
    }

    EXPECT_GE (near, (int) beats.size() - 2);

    const auto chroma = audiochords::beatChroma (beats, front.chroma);
    EXPECT_FALSE (chroma.silent);
    EXPECT_LE (chroma.first, 1);
    EXPECT_GE (chroma.last, chroma.size() - 2);
}
