#include "SignalSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <localisation/localisation.h>

#include <array>

namespace
{
    // Mono samples of a WAV file, or empty when unreadable or not mono.
    std::vector<float> readMono (const juce::File& file, double& sampleRate)
    {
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

    // Mono samples of a fixture rendered by make-fixtures.py (fluidsynth, FluidR3 GM), or empty when unreadable.
    std::vector<float> readFixture (const char* name, double& sampleRate)
    {
        return readMono (juce::File (QUORVELLE_TEST_DATA).getChildFile ("audiochords").getChildFile (name),
                         sampleRate);
    }

    // Renders a chord chart with render-song.py (mido, fluidsynth, FluidR3 GM, sox) into the test's temporary
    // folder and reads it back at 11,025 Hz; empty when the tools failed. The file name says nothing about the
    // key or the tempo.
    std::vector<float> renderSong (const juce::StringArray& arguments, double& sampleRate)
    {
        const auto out = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("render", ".wav", false);
        juce::StringArray command { "/usr/bin/python3",
                                    juce::File (QUORVELLE_TEST_DATA).getChildFile ("audiochords/render-song.py")
                                        .getFullPathName(),
                                    out.getFullPathName() };
        command.addArray (arguments);

        juce::ChildProcess process;
        if (! process.start (command, juce::ChildProcess::wantStdErr))
            return {};

        const auto messages = process.readAllProcessOutput();
        if (process.getExitCode() != 0)
        {
            ADD_FAILURE() << messages;
            return {};
        }

        auto samples = readMono (out, sampleRate);
        out.deleteFile();
        return samples;
    }

    // Degree, type and chromatic flag of each slot of a chain, for comparing with a chart.
    std::vector<std::array<int, 3>> slotsOf (const theory::Progression& chain)
    {
        std::vector<std::array<int, 3>> slots;
        for (int i = 0; i < chain.count; ++i)
        {
            const auto& slot = chain.slots[(size_t) i];
            slots.push_back ({ slot.degree, slot.type, slot.chromatic ? 1 : 0 });
        }
        return slots;
    }

    const std::vector<std::array<int, 3>> oneFiveSixFour { { 0, 0, 0 }, { 4, 0, 0 }, { 5, 0, 0 }, { 3, 0, 0 } };

    // What both renders of C G Am F at 100 BPM must give: the key, the tempo within 2 % and the four-bar chain.
    void expectOneFiveSixFourInC (const audiochords::Result& result)
    {
        EXPECT_EQ (result.key, 0);
        EXPECT_EQ (result.mode, 0);
        EXPECT_NEAR (result.tempo, 100.0, 2.0);
        EXPECT_EQ (slotsOf (result.progression), oneFiveSixFour);
        EXPECT_EQ (result.bars, 4);
    }
}

TEST (RenderedSongs, PianoAndBassLoopGivesKeyTempoAndChain)
{
    // C G Am F, one bar each, eight times at 100 BPM: 32 bars, too few for the phrase start to turn the loop.
    double sampleRate = 0.0;
    auto samples = renderSong ({ "--chords", "C,G,Am,F", "--bars", "32", "--bpm", "100" }, sampleRate);
    ASSERT_FALSE (samples.empty());
    ASSERT_EQ (sampleRate, 11025.0);

    const auto result = audiochords::analyseSamples (std::move (samples), sampleRate, {});
    ASSERT_TRUE (result.ok) << result.error;
    expectOneFiveSixFourInC (result);
    EXPECT_EQ (result.loopBars, 4);
    EXPECT_GE (result.loopCoverage, 0.9);
    EXPECT_EQ (result.parts.size(), result.partStarts.size());
    EXPECT_EQ (audiochords::describeResult (result, result.progression),
               juce::String ("C  G  Am  F  (4 ") + localise ("тактов") + ")");

    // The bars start on the song's downbeats (every 2.4 s from 0) and the chain at one of them.
    ASSERT_GE (result.downbeats.size(), 28u);
    for (const auto downbeat : result.downbeats)
    {
        const double phase = std::fmod (downbeat, 2.4);
        EXPECT_LT (std::min (phase, 2.4 - phase), 0.1) << downbeat;
    }
    EXPECT_FALSE (result.segments.empty());
}

TEST (RenderedSongs, LongSongStartingOnTheSixthTurnsToThePhraseStart)
{
    // The same chart begun on Am (Am F C G) for 36 bars without a hint: the loop turns to C G Am F.
    double sampleRate = 0.0;
    auto samples = renderSong ({ "--chords", "C,G,Am,F", "--start", "2", "--bars", "36", "--bpm", "100" },
                               sampleRate);
    ASSERT_FALSE (samples.empty());

    const auto result = audiochords::analyseSamples (std::move (samples), sampleRate, {});
    ASSERT_TRUE (result.ok) << result.error;
    expectOneFiveSixFourInC (result);

    // Turned by two bars: the part starts on a C bar, 4.8 s after an Am bar.
    const double phase = std::fmod (result.startTime - 4.8, 9.6);
    EXPECT_LT (std::min (phase, 9.6 - phase), 0.1) << result.startTime;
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
