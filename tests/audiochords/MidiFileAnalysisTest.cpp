#include <audiochords/audiochords.h>
#include "ChainSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using namespace audiochords;

namespace
{
    juce::File midiFixture (const char* name)
    {
        return juce::File (QUORVELLE_TEST_DATA).getChildFile ("audiochords/midi").getChildFile (name);
    }

    uint32_t maskOf (std::initializer_list<int> pitchClasses)
    {
        uint32_t mask = 0;
        for (const int p : pitchClasses)
            mask |= 1u << (p % 12);
        return mask;
    }

    MidiNote note (int pitch, double start, double end, float velocity = 0.8f)
    {
        return { start, end, pitch, velocity };
    }
}

//==============================================================================
TEST (MidiFileAnalysis, FailuresBeforeTheAnalysis)
{
    EXPECT_EQ (analyseMidiFile (midiFixture ("drums_only.mid")).error, "empty");
    EXPECT_EQ (analyseMidiFile (midiFixture ("short_note.mid")).error, "short");
    EXPECT_EQ (analyseMidiFile (midiFixture ("missing.mid")).error, "format");

    const auto damaged = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("damaged.mid");
    damaged.replaceWithText ("MThd but not really a MIDI file");
    const auto failed = analyseMidiFile (damaged);
    EXPECT_EQ (failed.error, "format");
    EXPECT_FALSE (failed.ok);
    EXPECT_EQ (failed.tempo, 120.0);
}

TEST (MidiFileAnalysis, TempoComesOnlyFromTick0)
{
    EXPECT_EQ (readMidiNotes (midiFixture ("tempo_100_at_start.mid")).tempo, 100.0);
    EXPECT_EQ (readMidiNotes (midiFixture ("tempo_after_start.mid")).tempo, 0.0);
    EXPECT_EQ (readMidiNotes (midiFixture ("thirteenth.mid")).tempo, 0.0);

    // The file's tempo is exact in the result whatever the audio analysis estimated.
    EXPECT_EQ (analyseMidiFile (midiFixture ("tempo_100_at_start.mid")).tempo, 100.0);
}

TEST (MidiFileAnalysis, NotesInTrackOrderWithTheirLengths)
{
    const auto contents = readMidiNotes (midiFixture ("note_lengths.mid"));
    ASSERT_TRUE (contents.readOk);

    struct Expected { int note; double start, end; float velocity; };
    const Expected expected[] = {
        { 60, 0.0, 0.5, 1.0f },              // no note-off: half a second
        { 64, 1.0, 1.5, 64.0f / 127.0f },    // ended by a note-on of velocity 0
        { 67, 2.0, 2.05, 100.0f / 127.0f },  // 9 ms raised to 50 ms
        { 48, 0.0, 2.0, 100.0f / 127.0f },   // second track; its drum note is left out
        { 72, 0.5, 1.0, 1.0f / 127.0f },
    };

    ASSERT_EQ (contents.notes.size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (contents.notes[i].note, expected[i].note);
        EXPECT_NEAR (contents.notes[i].start, expected[i].start, 1e-9);
        EXPECT_NEAR (contents.notes[i].end, expected[i].end, 1e-9);
        EXPECT_FLOAT_EQ (contents.notes[i].velocity, expected[i].velocity);
    }
}

TEST (MidiFileAnalysis, RenderedTonesFollowTheNotes)
{
    // 240 s is the longest render: 2,646,001 samples.
    EXPECT_EQ (renderMidiNotes ({}, 240.0).size(), 2646001u);

    const std::vector<MidiNote> notes { note (69, 0.1, 0.3, 1.0f), note (69, 0.2, 0.3, 1.0f), note (120, 0.5, 9.0) };
    const auto signal = renderMidiNotes (notes, 1.0);
    ASSERT_EQ (signal.size(), 11026u);

    // A 40-sample attack from zero: the first sample of a note is silent.
    const auto p0 = (size_t) (0.1 * 11025.0);
    EXPECT_EQ (signal[p0 - 1], 0.0f);
    EXPECT_EQ (signal[p0], 0.0f);

    // Sample 20 of the first note alone: half the attack of a sine with its 0.3 octave.
    const double omega = 2.0 * juce::MathConstants<double>::pi * 440.0 / 11025.0;
    const double expected = (std::sin (omega * 20) + 0.3 * std::sin (2 * omega * 20)) * 0.5 * (1.0f * 0.6f + 0.4f) * 0.08f;
    EXPECT_NEAR (signal[p0 + 20], expected, 1e-6);

    // Overlapping notes add; the high note past the end of the signal is cut there, and has no octave above 2 kHz.
    float peak = 0.0f;
    for (auto v : signal)
        peak = std::max (peak, std::abs (v));
    EXPECT_GT (peak, 0.08f * 1.2f);
    EXPECT_NE (signal.back(), 0.0f);
    EXPECT_EQ (signal[(size_t) (0.4 * 11025.0)], 0.0f);

    // A long note follows the exact formula to far below a float's step, to its last sample.
    const auto held = renderMidiNotes ({ note (57, 0.0, 100.0, 0.5f) }, 100.0);
    const double step = 2.0 * juce::MathConstants<double>::pi * 220.0 / 11025.0;
    const double amplitude = (0.5f * 0.6f + 0.4f) * 0.08f;
    const auto span = (int64_t) (100.0 * 11025.0);
    double worst = 0.0;
    for (int64_t u = 0; u < span; u += 997)
    {
        const double envelope = std::min ({ 1.0, (double) u / 40.0, (double) (span - u) / 80.0 });
        const double exact = (std::sin (step * (double) u) + 0.3 * std::sin (2.0 * step * (double) u)) * envelope * amplitude;
        worst = std::max (worst, std::abs (exact - (double) held[(size_t) u]));
    }
    EXPECT_LT (worst, 1e-7);
}

//==============================================================================
TEST (ExtendedChord, SpellingsOverTheBass)
{
    using namespace extendedQualities;
    struct Case { const char* what; std::initializer_list<int> pitches; int root; int quality; };
    const Case cases[] = {
        { "C13: C E G Bb D A", { 0, 4, 7, 10, 2, 9 }, 0, thirteenth },
        { "Cmaj13: C E G B D A", { 0, 4, 7, 11, 2, 9 }, 0, majorThirteenth },
        { "Cmaj13 with F is none", { 0, 4, 7, 11, 2, 9, 5 }, 0, -1 },
        { "Cm13: C Eb G Bb D A", { 0, 3, 7, 10, 2, 9 }, 0, minorThirteenth },
        { "Cm13 without the ninth is none", { 0, 3, 7, 10, 9 }, 0, -1 },
        { "C7#11: C E G Bb D F#", { 0, 4, 7, 10, 2, 6 }, 0, seventhSharpEleven },
        { "Cmaj7#11: C E B F# G", { 0, 4, 11, 6, 7 }, 0, majorSeventhSharpEleven },
        { "C11: C G Bb D F", { 0, 7, 10, 2, 5 }, 0, eleventh },
        { "Cm11: C Eb G Bb D F", { 0, 3, 7, 10, 2, 5 }, 0, minorEleventh },
        { "G13 over G", { 7, 11, 2, 5, 9, 4 }, 7, thirteenth },
        { "plain C7 is none", { 0, 4, 7, 10 }, 0, -1 },
        { "both sevenths", { 0, 4, 7, 10, 11, 9 }, 0, -1 },
        { "both thirds", { 0, 3, 4, 7, 10, 9 }, 0, -1 },
        { "minor ninth above the bass", { 0, 1, 4, 7, 10, 9 }, 0, -1 },
        { "minor sixth", { 0, 4, 8, 10, 9 }, 0, -1 },
        { "bass not in the mask", { 4, 7, 10, 2, 9 }, 0, -1 },
        { "sharp eleven beside the thirteenth", { 0, 4, 7, 10, 6, 9 }, 0, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (extendedChord (maskOf (c.pitches), c.root), c.quality);
    }
}

TEST (ExtendedChord, WindowEvidenceFromAFileAndFromNotes)
{
    // C2 E3 G3 Bb3 D4 A4 for one second, read from the file: 13 over C.
    const auto contents = readMidiNotes (midiFixture ("thirteenth.mid"));
    ASSERT_EQ (contents.notes.size(), 6u);
    std::vector<uint32_t> scratch;
    {
        const NoteTimeIndex index (contents.notes, 1.0, 0.5);
        const auto evidence = windowEvidence (index, 0.0, 1.0, scratch);
        EXPECT_EQ (evidence.bass, 0);
        EXPECT_EQ (evidence.quality, extendedQualities::thirteenth);
    }

    // The same with B3 instead of Bb3 and no F: maj13.
    std::vector<MidiNote> major13 { note (36, 0, 1), note (52, 0, 1), note (55, 0, 1), note (59, 0, 1),
                                    note (62, 0, 1), note (69, 0, 1) };
    {
        const NoteTimeIndex index (major13, 1.0, 0.5);
        EXPECT_EQ (windowEvidence (index, 0.0, 1.0, scratch).quality, extendedQualities::majorThirteenth);
    }

    // C7 with D and F#: 7#11. A short low note (under a quarter of the window) is not the bass, and a weak
    // passing note (under a fifth of the strongest weight) does not spoil the chord.
    std::vector<MidiNote> sharp11 { note (48, 0, 1), note (52, 0, 1), note (55, 0, 1), note (58, 0, 1),
                                    note (62, 0, 1), note (66, 0, 1), note (30, 0.0, 0.2), note (61, 0.5, 0.52) };
    {
        const NoteTimeIndex index (sharp11, 1.0, 0.5);
        const auto evidence = windowEvidence (index, 0.0, 1.0, scratch);
        EXPECT_EQ (evidence.bass, 0);
        EXPECT_EQ (evidence.quality, extendedQualities::seventhSharpEleven);
    }

    // No note long enough in the window: no bass, no evidence.
    {
        const NoteTimeIndex index (sharp11, 1.0, 0.5);
        EXPECT_EQ (windowEvidence (index, 0.9, 5.0, scratch).bass, -1);
        EXPECT_EQ (windowEvidence (index, 3.0, 4.0, scratch).bass, -1);
    }
}

TEST (NoteTimeIndex, FindsExactlyTheNotesAScanFinds)
{
    juce::Random random (7);
    std::vector<MidiNote> notes;
    for (int i = 0; i < 3000; ++i)
    {
        const double start = random.nextDouble() * 60.0;
        const double length = i % 50 == 0 ? random.nextDouble() * 40.0 : 0.05 + random.nextDouble() * 2.0;
        notes.push_back (note (24 + random.nextInt (80), start, start + length));
    }

    for (const double bucket : { 0.01, 0.5, 3.0, 1000.0 })
    {
        SCOPED_TRACE (bucket);
        const NoteTimeIndex index (notes, 60.0, bucket);
        std::vector<uint32_t> found;

        for (int q = 0; q < 300; ++q)
        {
            const double a = random.nextDouble() * 70.0 - 5.0;
            const double b = a + random.nextDouble() * 4.0;
            index.notesIn (a, b, found);

            std::vector<uint32_t> scanned;
            for (uint32_t i = 0; i < notes.size(); ++i)
                if (std::min (b, notes[i].end) - std::max (a, notes[i].start) > 0.0)
                    scanned.push_back (i);

            ASSERT_EQ (found, scanned) << a << " " << b;
        }
    }
}

//==============================================================================
namespace
{
    using chainsupport::diatonic;
    using chainsupport::chainOf;

    // An analysed result of a song at 120 BPM: a bar is 2 s, downbeats every 2 s from 0 over `bars` bars.
    Result resultWithPart (const theory::Progression& part, int bars)
    {
        Result result;
        result.ok = true;
        result.tempo = 120.0;
        result.parts = { part };
        result.partStarts = { 0.0 };
        result.progression = part;
        result.loopBars = 4;
        for (int k = 0; k <= bars; ++k)
            result.downbeats.push_back (2.0 * k);
        return result;
    }

    void addChord (std::vector<MidiNote>& notes, std::initializer_list<int> pitches, double start, double end)
    {
        for (const int p : pitches)
            notes.push_back (note (p, start, end));
    }
}

TEST (MidiRefinement, MergeAndHalve)
{
    auto cccc = chainOf ({ diatonic (0), diatonic (0), diatonic (0), diatonic (0), diatonic (0) });
    mergeEqualNeighbours (cccc);
    ASSERT_EQ (cccc.count, 2);
    EXPECT_DOUBLE_EQ (cccc.slots[0].bars, 4.0);
    EXPECT_DOUBLE_EQ (cccc.slots[1].bars, 1.0);
    EXPECT_EQ (cccc.slots[1].toText(), theory::Slot().toText()); // the freed places hold the default slot
    EXPECT_DOUBLE_EQ (cccc.slots[2].bars, 1.0);

    auto keyChange = chainOf ({ diatonic (0), diatonic (0) });
    keyChange.slots[1].keyTo = 0;
    mergeEqualNeighbours (keyChange);
    EXPECT_EQ (keyChange.count, 2);

    auto inverted = chainOf ({ diatonic (0), diatonic (0) });
    inverted.slots[1].inversion = 1;
    mergeEqualNeighbours (inverted);
    EXPECT_EQ (inverted.count, 2);

    auto abcdabcd = chainOf ({ diatonic (0), diatonic (4), diatonic (5), diatonic (3),
                               diatonic (0), diatonic (4), diatonic (5), diatonic (3) });
    halveRepeats (abcdabcd);
    ASSERT_EQ (abcdabcd.count, 4);
    EXPECT_EQ (abcdabcd.slots[3].degree, 3);

    auto abab = chainOf ({ diatonic (0), diatonic (4), diatonic (0), diatonic (4) });
    halveRepeats (abab);
    EXPECT_EQ (abab.count, 2);

    auto aaaa = chainOf ({ diatonic (0, 0.5), diatonic (0, 0.5), diatonic (0, 0.5), diatonic (0, 0.5) });
    halveRepeats (aaaa);
    EXPECT_EQ (aaaa.count, 1);

    auto lengthsDiffer = chainOf ({ diatonic (0), diatonic (4), diatonic (0), diatonic (4, 2.0) });
    halveRepeats (lengthsDiffer);
    EXPECT_EQ (lengthsDiffer.count, 4);
}

TEST (MidiRefinement, ExtendedChordsThroughTheSongReplaceTheirHalfBars)
{
    // Part: C, G, Am, F, one bar each (2 s), played twice through 8 bars. Wherever the F bar comes, its first
    // half sounds Fmaj7#11 (F A C E B) over F and its second half plain F; the C bar sounds C13 in both halves.
    const auto part = chainOf ({ diatonic (0), diatonic (4), diatonic (5), diatonic (3) });
    auto result = resultWithPart (part, 8);
    result.segments = { { 0.0, 2.0, 0, 0 }, { 2.0, 4.0, 7, 0 } };

    std::vector<MidiNote> notes;
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        const double t = 8.0 * repeat;
        addChord (notes, { 36, 52, 55, 58, 62, 69 }, t, t + 2.0);          // C13
        addChord (notes, { 43, 59, 62, 67 }, t + 2.0, t + 4.0);            // G
        addChord (notes, { 45, 60, 64, 69 }, t + 4.0, t + 6.0);            // Am
        addChord (notes, { 41, 57, 60, 64, 71 }, t + 6.0, t + 7.0);        // Fmaj7#11
        addChord (notes, { 41, 57, 60, 65 }, t + 7.0, t + 8.0);            // F
    }

    refineWithNotes (result, notes, 16.0);

    const auto& chain = result.parts[0];
    ASSERT_EQ (chain.count, 5);
    EXPECT_TRUE (chain.slots[0].chromatic);
    EXPECT_EQ (chain.slots[0].rootSemi, 0);
    EXPECT_EQ (chain.slots[0].quality, extendedQualities::thirteenth);
    EXPECT_DOUBLE_EQ (chain.slots[0].bars, 1.0); // two equal half bars joined
    EXPECT_EQ (chain.slots[1].toText(), part.slots[1].toText());
    EXPECT_EQ (chain.slots[2].toText(), part.slots[2].toText());
    EXPECT_EQ (chain.slots[3].quality, extendedQualities::majorSeventhSharpEleven);
    EXPECT_EQ (chain.slots[3].rootSemi, 5);
    EXPECT_DOUBLE_EQ (chain.slots[3].bars, 0.5);
    EXPECT_EQ (chain.slots[4].toText(), part.slots[3].toText());
    EXPECT_DOUBLE_EQ (chain.slots[4].bars, 0.5);

    EXPECT_EQ (result.progression.count, 5);
    EXPECT_EQ (result.bars, 4);
    EXPECT_EQ (result.loopBars, 4);

    // The C segment becomes 13 over C; the G segment stays.
    EXPECT_EQ (result.segments[0].quality, extendedQualities::thirteenth);
    EXPECT_EQ (result.segments[0].root, 0);
    EXPECT_EQ (result.segments[1].quality, 0);
    EXPECT_EQ (result.segments[1].root, 7);
}

TEST (MidiRefinement, AChordHeardInOnlyHalfTheRepetitionsIsNotTaken)
{
    const auto part = chainOf ({ diatonic (0), diatonic (4) });
    auto result = resultWithPart (part, 8);

    std::vector<MidiNote> notes;
    for (int repeat = 0; repeat < 4; ++repeat)
    {
        const double t = 4.0 * repeat;
        if (repeat < 2)
            addChord (notes, { 36, 52, 55, 58, 62, 69 }, t, t + 2.0);
        else
            addChord (notes, { 36, 52, 55 }, t, t + 2.0);
        addChord (notes, { 43, 59, 62 }, t + 2.0, t + 4.0);
    }

    refineWithNotes (result, notes, 16.0);
    ASSERT_EQ (result.parts[0].count, 2);
    EXPECT_FALSE (result.parts[0].slots[0].chromatic);
}

TEST (MidiRefinement, LeavesFailedResultsAndOverflowingPartsAlone)
{
    // 32 one-bar slots each split into two different decided halves would need 64 slots: the part stays.
    theory::Progression full;
    for (int s = 0; s < 32; ++s)
        full.slots[(size_t) full.count++] = diatonic (s % 7);
    auto result = resultWithPart (full, 32);

    std::vector<MidiNote> notes;
    for (int bar = 0; bar < 32; ++bar)
    {
        addChord (notes, { 36, 52, 55, 58, 62, 69 }, 2.0 * bar, 2.0 * bar + 1.0);
        addChord (notes, { 41, 57, 60, 64, 71 }, 2.0 * bar + 1.0, 2.0 * bar + 2.0);
    }

    refineWithNotes (result, notes, 64.0);
    EXPECT_EQ (result.parts[0].count, 32);
    EXPECT_FALSE (result.parts[0].slots[0].chromatic);

    auto failed = resultWithPart (chainOf ({ diatonic (0) }), 4);
    failed.ok = false;
    refineWithNotes (failed, notes, 64.0);
    EXPECT_FALSE (failed.parts[0].slots[0].chromatic);
}

TEST (MidiRefinement, BarLength)
{
    Result result;
    result.tempo = 100.0;
    EXPECT_DOUBLE_EQ (refinementBarLength (result), 2.4);
    result.tempo = 10.0;
    EXPECT_DOUBLE_EQ (refinementBarLength (result), 8.0);
    result.downbeats = { 1.0, 3.0, 5.5 };
    EXPECT_DOUBLE_EQ (refinementBarLength (result), 2.25);
    result.downbeats = { 1.0, 1.0 };
    EXPECT_DOUBLE_EQ (refinementBarLength (result), 8.0);
}

TEST (AnalyseFile, MidiByItsExtensionInAnyCaseAudioThroughTheDecoder)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("midi-path");
    folder.createDirectory();

    // Drum-only MIDI bytes: the MIDI path says "empty", an audio reader would say "format".
    for (const auto* name : { "DRUMS.MID", "drums.Midi", "drums.smf" })
    {
        const auto copy = folder.getChildFile (name);
        ASSERT_TRUE (midiFixture ("drums_only.mid").copyFileTo (copy));
        EXPECT_EQ (audiochords::analyseFile (copy).error, "empty") << name;
    }

    // An audio file goes through the decoder into the analysis: silence is decoded, then found silent.
    {
        const auto silent = folder.getChildFile ("silence.wav");
        juce::WavAudioFormat wav;
        auto stream = std::make_unique<juce::FileOutputStream> (silent);
        ASSERT_TRUE (stream->openedOk());
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        juce::AudioBuffer<float> zeros (1, 88200);
        zeros.clear();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (zeros, 0, zeros.getNumSamples()));
        writer.reset();
        EXPECT_EQ (audiochords::analyseFile (silent).error, "silent");
    }

    const auto asAudio = folder.getChildFile ("drums.wav");
    ASSERT_TRUE (midiFixture ("drums_only.mid").copyFileTo (asAudio));
    EXPECT_EQ (audiochords::analyseFile (asAudio).error, "format");
}
