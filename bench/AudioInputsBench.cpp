/*
 * Times reading audio files, analysing a MIDI file, rendering notes to a signal and refining a
 * result with notes. The audio and MIDI fixtures are made on demand in a folder under the system's
 * temporary directory and reused when already there, so changing what a generator writes has no
 * effect until the old file is deleted. The WAV comes first because it is the source for the MP3.
 * The MIDI and note benchmarks share one generated song, so their times refer to the same
 * material.
 */
#include <audiochords/audiochords.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
    // The folder is created before it is returned, so callers can open files in it straight away.
    juce::File benchFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quorvelle-audio-inputs-bench");
        folder.createDirectory();
        return folder;
    }

    // Ten minutes of a stereo chord at 48 kHz, 16 bits, written once per run by the framework's writer.
    bool writeTenMinutes (juce::AudioFormat& format, const juce::File& file)
    {
        if (file.existsAsFile())
            return true;

        auto stream = std::make_unique<juce::FileOutputStream> (file);
        if (! stream->openedOk())
            return false;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 48000.0, 2, 16, {}, 0));
        if (writer == nullptr)
            return false;
        // A writer that was created successfully owns the stream and deletes it, so the unique_ptr
        // must let go here. Releasing it before the null check would leak the stream when no
        // writer could be made.
        stream.release();

        // One second per block, so 600 blocks give 28,800,000 frames per channel without holding
        // ten minutes in memory.
        constexpr int block = 48000;
        juce::AudioBuffer<float> buffer (2, block);
        const double twoPi = 2.0 * juce::MathConstants<double>::pi;
        for (int second = 0; second < 600; ++second)
        {
            for (int i = 0; i < block; ++i)
            {
                // Time counts from the start of the file, not of the block, so the sine waves join
                // without clicks at block borders.
                const double t = second + i / 48000.0;
                buffer.setSample (0, i, (float) (0.2 * std::sin (twoPi * 261.63 * t) + 0.2 * std::sin (twoPi * 329.63 * t)));
                buffer.setSample (1, i, (float) (0.2 * std::sin (twoPi * 392.0 * t)));
            }
            if (! writer->writeFromAudioSampleBuffer (buffer, 0, block))
                return false;
        }
        return true;
    }

    // Returns the fixture for "wav", "flac" or "mp3", or a default File when it could not be made,
    // which decode() checks for. The WAV is made for every extension, since the MP3 is encoded
    // from it; the FLAC is written from the same generated chord.
    juce::File tenMinuteFile (const char* extension)
    {
        const auto folder = benchFolder();
        const auto wav = folder.getChildFile ("ten-minutes.wav");
        juce::WavAudioFormat wavFormat;
        if (! writeTenMinutes (wavFormat, wav))
            return {};

        const juce::String ext (extension);
        if (ext == "wav")
            return wav;

        const auto file = folder.getChildFile ("ten-minutes." + ext);
        if (ext == "flac")
        {
            juce::FlacAudioFormat flac;
            return writeTenMinutes (flac, file) ? file : juce::File();
        }

        // MP3 needs an encoder the framework does not have: Debian's lame, when installed.
        if (! file.existsAsFile())
        {
            juce::ChildProcess lame;
            // The order of the three tests matters: waiting makes sense only after a successful
            // start, and the exit code is meaningful only once the process has ended. The wait is
            // capped at 600,000 ms, ten minutes.
            if (! lame.start (juce::StringArray { "lame", "--quiet", "-b", "192", wav.getFullPathName(),
                                                  file.getFullPathName() })
                || ! lame.waitForProcessToFinish (600000) || lame.getExitCode() != 0)
                return {};
        }
        return file;
    }

    void decode (benchmark::State& state, const char* extension)
    {
        // The fixture is made before the loop, so generating or encoding it is not timed.
        const auto file = tenMinuteFile (extension);
        if (file == juce::File())
        {
            state.SkipWithError ("could not make the fixture (is lame installed?)");
            return;
        }

        for (auto _ : state)
        {
            auto decoded = audiochords::decodeAudioFile (file);
            benchmark::DoNotOptimize (decoded.samples.data());
            // The count is the same for all three formats. Any other size marks the run as an
            // error, so a failed or partial decode can't pass for a fast one.
            if (decoded.samples.size() != 2880000u)
                state.SkipWithError ("unexpected sample count");
        }
    }

    void BM_DecodeTenMinuteWav (benchmark::State& state) { decode (state, "wav"); }
    void BM_DecodeTenMinuteFlac (benchmark::State& state) { decode (state, "flac"); }
    void BM_DecodeTenMinuteMp3 (benchmark::State& state) { decode (state, "mp3"); }

    //==============================================================================
    // A dense 240 s song at 120 BPM: sustained four-note chords a bar long, a bass on every beat, and sixteenth-
    // note arpeggios in two voices: about 17,000 notes.
    std::vector<audiochords::MidiNote> denseSong()
    {
        static const int chords[4][6] = { { 36, 52, 55, 58, 62, 69 }, { 43, 59, 62, 65, 67, 71 },
                                          { 45, 60, 64, 67, 69, 72 }, { 41, 57, 60, 64, 66, 71 } };
        std::vector<audiochords::MidiNote> notes;
        // Each bar adds 5 sustained notes, 4 bass notes and 16 * 8 = 128 arpeggio notes, 137 in
        // all, so 120 bars give 16,440. A bar lasts 2 s at 120 BPM.
        for (int bar = 0; bar < 120; ++bar)
        {
            const double t = 2.0 * bar;
            const auto& chord = chords[bar % 4];
            for (int v = 1; v < 6; ++v)
                notes.push_back ({ t, t + 2.0, chord[v], 0.6f });
            for (int beat = 0; beat < 4; ++beat)
                notes.push_back ({ t + 0.5 * beat, t + 0.5 * beat + 0.45, chord[0], 0.9f });
            // Steps are 0.125 s apart and the eight voices enter 10 ms after one another, but all
            // end 0.2 s after the step begins. Neighbouring steps therefore overlap by up to 75
            // ms. Even voices sound one octave above the chord tone and odd ones two, which keeps
            // the highest note at 72 + 24 = 96.
            for (int step = 0; step < 16; ++step)
                for (int voice = 0; voice < 8; ++voice)
                    notes.push_back ({ t + step * 0.125 + voice * 0.01, t + step * 0.125 + 0.2,
                                       chord[(step + voice) % 6] + 12 * (1 + voice % 2), 0.5f });
        }
        return notes;
    }

    juce::File denseMidiFile()
    {
        const auto file = benchFolder().getChildFile ("dense-240s.mid");
        if (file.existsAsFile())
            return file;

        juce::MidiMessageSequence track;
        // The tempo is in microseconds per quarter note: 500,000 is 120 BPM, or two quarter notes
        // a second. With 480 ticks each, that makes the 960 ticks per second used below, so a note
        // at 1.5 s lands on tick 1440. Change these values together.
        track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
        for (const auto& n : denseSong())
        {
            const double startTicks = n.start * 960.0, endTicks = n.end * 960.0; // 480 ticks a beat at 120 BPM
            track.addEvent (juce::MidiMessage::noteOn (1, n.note, n.velocity), startTicks);
            track.addEvent (juce::MidiMessage::noteOff (1, n.note), endTicks);
        }
        track.sort();

        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! midi.writeTo (out))
            return {};
        return file;
    }

    void BM_AnalyseDenseMidiFile (benchmark::State& state)
    {
        const auto file = denseMidiFile();
        for (auto _ : state)
        {
            auto result = audiochords::analyseMidiFile (file);
            benchmark::DoNotOptimize (result.tempo);
        }
        state.counters["notes"] = (double) denseSong().size();
    }

    void BM_RenderDenseMidiNotes (benchmark::State& state)
    {
        const auto notes = denseSong();
        for (auto _ : state)
        {
            auto signal = audiochords::renderMidiNotes (notes, 240.0);
            benchmark::DoNotOptimize (signal.data());
        }
    }

    // The refinement alone, over an analysed result of the same song: an 8-bar part and a segment per half bar.
    void BM_RefineDenseMidiNotes (benchmark::State& state)
    {
        const auto notes = denseSong();
        audiochords::Result analysed;
        analysed.ok = true;
        analysed.tempo = 120.0;
        // The inclusive bound gives 121 downbeats, from 0 to 240 s, so the last of the 120 bars
        // also has an end.
        for (int k = 0; k <= 120; ++k)
            analysed.downbeats.push_back (2.0 * k);

        theory::Progression part;
        // The post-increment fills the slot and raises the count in one step. Degrees run from 0
        // to 6 and the eighth slot wraps to 0.
        for (int s = 0; s < 8; ++s)
            part.slots[(size_t) part.count++].degree = s % 7;
        analysed.parts = { part, part };
        // The second part starts after eight bars of 2 s, at 16 s.
        analysed.partStarts = { 0.0, 16.0 };
        analysed.progression = part;
        for (int h = 0; h < 240; ++h)
            analysed.segments.push_back ({ 1.0 * h, 1.0 * h + 1.0, 0, 0 });

        for (auto _ : state)
        {
            // The refinement works on the object it is given, so every iteration starts from a
            // fresh copy of the unrefined result. The copy is part of the measured time.
            auto result = analysed;
            audiochords::refineWithNotes (result, notes, 240.0);
            benchmark::DoNotOptimize (result.parts.data());
        }
        state.counters["notes"] = (double) notes.size();
    }
}

BENCHMARK (BM_DecodeTenMinuteWav)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DecodeTenMinuteFlac)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DecodeTenMinuteMp3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_AnalyseDenseMidiFile)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RenderDenseMidiNotes)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RefineDenseMidiNotes)->Unit (benchmark::kMillisecond);
