/*
 * Drives one synth::Voice through a one-voice synthesiser to check how the sound parameter picks a
 * row, whether the row plays through an engine or loaded samples, and how a note ends. A test
 * typically sets the parameter and starts a note with play(), pulls audio with render(), then
 * looks at the voice or the buffer. Envelopes advance with rendered samples and not with wall
 * time, so a release needs rendering before the voice is free. LoadedBank supplies samples from a
 * small file; a row must be loaded before the note starts, because a sounding note keeps the
 * source it began with.
 */
#include "SamplesFileFixture.h"

#include <sound/sound.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <list>
#include <memory>
#include <thread>
#include <vector>

namespace
{
    /** One synthesiser of built-in voices on one sound parameter, as the processor builds them. */
    struct VoiceRig
    {
        explicit VoiceRig (double sampleRate = 44100.0, int rowOffset = 0, const synth::SampleBank* bank = nullptr)
            : rate (sampleRate)
        {
            // The voice gets the address of soundValue, so a test can change the parameter while a
            // note sounds.
            synthesiser.addVoice (new synth::Voice (&soundValue, bank, rowOffset));
            synthesiser.setCurrentPlaybackSampleRate (sampleRate);
        }

        synth::Voice& voice() { return *synthesiser.getVoice (0); }
        bool sounding() { return voice().isVoiceActive(); }

        void play (float soundParameter, int note, float velocity)
        {
            // Stored before noteOn(), because the voice picks its row from this value when the
            // note starts.
            soundValue = soundParameter;
            synthesiser.noteOn (1, note, velocity);
        }

        // The last argument allows a tail-off: the voice stays active until enough of its release
        // has been rendered.
        void release (int note) { synthesiser.noteOff (1, note, 0.0f, true); }

        /** Renders `seconds` in blocks of 480 into a fresh buffer. */
        juce::AudioBuffer<float> render (double seconds, int channels = 2)
        {
            const auto total = (int) std::lround (seconds * rate);
            juce::AudioBuffer<float> out (channels, total);
            out.clear();
            const juce::MidiBuffer noMidi;

            // The last block takes the remainder: 0.05 s at 44100 is 2205 samples, so four blocks
            // of 480 and one of 285. Successive calls continue the same note.
            for (int start = 0; start < total; start += 480)
                synthesiser.renderNextBlock (out, noMidi, start, juce::jmin (480, total - start));

            return out;
        }

        double rate;
        // Declared before the synthesiser, so it outlives the voice that points at it.
        std::atomic<float> soundValue { 0.0f };
        synth::Synthesiser synthesiser;
    };

    // The largest magnitude over all channels from sample `from` on, or 0 for an empty range. A
    // NaN loses the comparison and is passed over, which is why tests pair this with allFinite().
    float peak (const juce::AudioBuffer<float>& audio, int from = 0)
    {
        float p = 0.0f;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = from; i < audio.getNumSamples(); ++i)
                p = juce::jmax (p, std::abs (audio.getSample (c, i)));
        return p;
    }

    bool allFinite (const juce::AudioBuffer<float>& audio)
    {
        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (! std::isfinite (audio.getSample (c, i)))
                    return false;
        return true;
    }

    juce::MemoryBlock fixtureOgg (const char* name)
    {
        juce::MemoryBlock block;
        juce::File (QUORVELLE_TEST_DATA).getChildFile ("ogg").getChildFile (name).loadFileAsData (block);
        return block;
    }

    // Rows, also used as parameter values: with an offset of 0, value 10 gives row 10.
    constexpr int grandPiano = 0, rhodes = 3, wurlitzer = 4, flute = 10, synthOrgan = 21;

    /** A bank on a small samples file: some of the flute (held notes, one layer) and the grand piano's
        lowest sample in its soft layer only.
    */
    struct LoadedBank
    {
        LoadedBank()
        {
            const auto bytes = fixtures::makeSamplesFile ({
                { "flute_24_ogg", fixtureOgg ("long_tone.ogg") },
                { "flute_36_ogg", fixtureOgg ("stereo.ogg") },
                { "salamander_21_v0_ogg", fixtureOgg ("short_tone.ogg") },
            });
            // The index is opened before the bank is built on its address, and the loader thread
            // starts last, when both are ready.
            index = samples::Index::openFirstValid ({ fixtures::placeSamplesFile (scratch.sub ("res"), bytes) });
            bank = std::make_unique<synth::SampleBank> (&index);
            bank->startThread();
        }

        /** Asks the loader for a row and waits until it is published. */
        bool load (int row)
        {
            // A std::list never moves its elements, so the address handed to the bank for an
            // earlier row stays good when another row is added.
            wanted.push_back (row);
            bank->addProviders (&wanted.back(), { [row] { return row; } });

            // Looks every 10 ms, up to 1000 times, so a load that never arrives fails after about
            // 10 s instead of hanging the test.
            for (int i = 0; i < 1000 && bank->slot (row) == nullptr; ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));

            return bank->slot (row) != nullptr;
        }

        // The folder and the index come before the bank, so the bank is destroyed while both still
        // exist.
        fixtures::ScratchFolder scratch;
        samples::Index index;
        std::unique_ptr<synth::SampleBank> bank;
        std::list<int> wanted;
    };
}

//==============================================================================
TEST (Voice, RowIsTheTruncatedValueMinusTheOffsetClamped)
{
    // With offset 1, 30.5 truncates to 30 and gives row 29. 62 is clamped to 61 at offset 0 but
    // reaches 61 exactly at offset 1. Infinity and NaN give row 0, unlike a huge finite value such
    // as 1.0e9, which is clamped to the last row.
    const struct
    {
        float value;
        int offset, row;
    } cases[] = {
        { 0.0f, 0, 0 },   { 3.9f, 0, 3 },  { 61.0f, 0, 61 }, { 62.0f, 0, 61 },        { 1.0e9f, 0, 61 },
        { -4.0f, 0, 0 },  { 0.0f, 1, 0 },  { 1.0f, 1, 0 },   { 30.5f, 1, 29 },        { 62.0f, 1, 61 },
        { 70.0f, 1, 61 }, { -1.0f, 1, 0 }, { std::nanf (""), 0, 0 }, { INFINITY, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "value " << c.value << ", offset " << c.offset);
        EXPECT_EQ (synth::Voice::rowFor (c.value, c.offset), c.row);
    }
}

TEST (Voice, EveryNoteReadsTheSoundParameterAnew)
{
    VoiceRig rig;
    rig.play (synthOrgan, 60, 0.8f);
    EXPECT_EQ (rig.voice().getRow(), synthOrgan);
    EXPECT_EQ (rig.voice().getEngine(), 4);
    rig.render (0.05);

    rig.soundValue = 3.7f; // a change while the note sounds keeps its row
    rig.render (0.05);
    EXPECT_EQ (rig.voice().getRow(), synthOrgan);

    rig.release (60);
    rig.render (0.5);
    // The organ's release has been rendered to its end, so the only voice is free again. 3.7
    // truncates to row 3.
    rig.play (3.7f, 62, 0.8f);
    EXPECT_EQ (rig.voice().getRow(), rhodes);
    EXPECT_EQ (rig.voice().getEngine(), 1);
}

TEST (Voice, BassVoicesTakeTheRowBelowTheParameterValue)
{
    VoiceRig rig (44100.0, 1);

    // Values 0 and 1 share row 0: 1 - 1 is 0, and 0 - 1 is clamped up to it.
    for (const auto& [value, row] : { std::pair { 0.0f, 0 }, { 1.0f, 0 }, { 30.0f, 29 }, { 62.0f, 61 } })
    {
        SCOPED_TRACE (value);
        rig.play (value, 40, 0.8f);
        EXPECT_EQ (rig.voice().getRow(), row);
        // Stopping without a tail-off frees the one voice for the next value with no release to
        // render.
        rig.synthesiser.allNotesOff (0, false);
    }
}

TEST (Voice, EveryRowRendersFiniteAudioWithinUnityAndEndsAfterRelease)
{
    // Without a bank every sampled row plays through its stand-in engine.
    for (const auto rate : { 22050.0, 44100.0, 192000.0 })
    {
        for (int row = 0; row < synth::instrumentCount; ++row)
        {
            for (const auto& [note, velocity] : { std::pair { 0, 1.0f }, { 60, 1.0f }, { 127, 1.0f }, { 60, 0.05f } })
            {
                SCOPED_TRACE (testing::Message() << "rate " << rate << ", row " << row << ", note " << note
                                                 << ", velocity " << velocity);
                // A fresh rig for each case keeps one note's tail out of the next measurement.
                VoiceRig rig (rate);
                rig.play ((float) row, note, velocity);
                ASSERT_EQ (rig.voice().getInstrument(), nullptr);

                const auto held = rig.render (0.3);
                ASSERT_TRUE (allFinite (held));
                ASSERT_LE (peak (held), 1.0f);

                // A minimum loudness is asked of the middle note only; the extreme notes 0 and 127
                // need just be finite and within unity.
                if (note == 60)
                {
                    ASSERT_GT (peak (held), 1.0e-3f);
                }

                rig.release (note);
                const auto tail = rig.render (2.5);
                ASSERT_TRUE (allFinite (tail));
                ASSERT_LE (peak (tail), 1.0f);
                ASSERT_FALSE (rig.sounding());
                // From 2.0 s to the end at 2.5 s the output must be exactly zero, not merely
                // quiet.
                ASSERT_EQ (peak (tail, (int) (2.0 * rate)), 0.0f); // the longest release is 1.8 s
            }
        }
    }
}

TEST (Voice, ReleaseFadesWhileStopWithoutTailOffFreesAtOnce)
{
    VoiceRig rig;
    rig.play (synthOrgan, 60, 1.0f);
    rig.render (0.1);
    rig.release (60);
    EXPECT_TRUE (rig.sounding());

    const auto tail = rig.render (0.3);
    EXPECT_GT (peak (tail), 0.01f);
    EXPECT_FALSE (rig.sounding());
    // 0.2 s is sample 8820; this row's release must be over by then.
    EXPECT_EQ (peak (tail, (int) (0.2 * 44100)), 0.0f);

    rig.play (synthOrgan, 60, 1.0f);
    rig.render (0.1);
    // The same note-off with the tail-off refused: the voice is free before another sample is
    // rendered.
    rig.synthesiser.noteOff (1, 60, 0.0f, false);
    EXPECT_FALSE (rig.sounding());
    EXPECT_EQ (peak (rig.render (0.1)), 0.0f);
}

TEST (Voice, RendersOnlyFromTheStartSampleAndAddsToTheOutput)
{
    VoiceRig rig;
    rig.play (synthOrgan, 60, 1.0f);

    juce::AudioBuffer<float> out (2, 512);
    out.clear();
    // A marker ahead of the start sample. It must survive, which shows that the voice neither
    // clears the buffer nor writes before sample 100.
    out.setSample (0, 0, 0.25f);
    rig.voice().renderNextBlock (out, 100, 412);
    EXPECT_EQ (out.getSample (0, 0), 0.25f);
    for (int i = 1; i < 100; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f) << i;
    EXPECT_GT (peak (out, 100), 0.0f);

    juce::AudioBuffer<float> untouched (2, 64);
    untouched.clear();
    // The note is still sounding here, so it is the zero and negative lengths that keep the buffer
    // untouched.
    rig.voice().renderNextBlock (untouched, 0, 0);
    rig.voice().renderNextBlock (untouched, 0, -5);
    EXPECT_EQ (peak (untouched), 0.0f);
}

//==============================================================================
TEST (Voice, SampledRowPlaysItsEngineUntilLoadedThenItsSamples)
{
    LoadedBank loaded;
    VoiceRig rig (44100.0, 0, loaded.bank.get());

    // Nobody has asked the bank for the flute yet, so its slot is empty and the note starts on the
    // engine.
    rig.play (flute, 24, 1.0f);
    EXPECT_EQ (rig.voice().getInstrument(), nullptr);
    EXPECT_EQ (rig.voice().getEngine(), 6);
    ASSERT_TRUE (loaded.load (flute));
    EXPECT_EQ (rig.voice().getInstrument(), nullptr); // the note keeps its engine to the end
    EXPECT_GT (peak (rig.render (0.1)), 1.0e-3f);
    rig.release (24);
    // Renders the release out, so that the next note starts on a free voice and looks at the bank
    // again.
    rig.render (1.0);

    rig.play (flute, 24, 1.0f);
    EXPECT_EQ (rig.voice().getInstrument(), loaded.bank->slot (flute));
    const auto audio = rig.render (0.5);
    EXPECT_TRUE (allFinite (audio));
    EXPECT_GT (peak (audio), 0.05f);
    EXPECT_LE (peak (audio), 0.56f); // the loudest sample plays at 0.55 at full velocity
}

TEST (Voice, RowWithoutPrefixNeverUsesTheBank)
{
    LoadedBank loaded;
    ASSERT_TRUE (loaded.load (flute));
    VoiceRig rig (44100.0, 0, loaded.bank.get());

    // The bank holds a loaded row and is given to the voice, yet this row still goes to its own
    // engine.
    rig.play (wurlitzer, 24, 1.0f);
    EXPECT_EQ (rig.voice().getInstrument(), nullptr);
    EXPECT_EQ (rig.voice().getEngine(), 7);
}

TEST (Voice, HeldSustainRowLoopsUntilReleasedThenFades)
{
    LoadedBank loaded;
    ASSERT_TRUE (loaded.load (flute));
    VoiceRig rig (48000.0, 0, loaded.bank.get());

    rig.play (flute, 25, 1.0f); // sample 0 a semitone up
    const auto held = rig.render (6.0); // the sample is 2.9 s long, looped
    EXPECT_TRUE (rig.sounding());
    // The last 4800 samples are the final 0.1 s at 48000, far beyond the sample's own length, so
    // sound there can only come from the loop.
    EXPECT_GT (peak (held, held.getNumSamples() - 4800), 0.05f);

    rig.release (25);
    const auto tail = rig.render (0.5);
    EXPECT_FALSE (rig.sounding());
    EXPECT_GT (peak (tail), 0.05f);
    EXPECT_EQ (peak (tail, 24000), 0.0f);
}

TEST (Voice, SampleWithoutLoopEndsWhileTheKeyIsHeld)
{
    LoadedBank loaded;
    ASSERT_TRUE (loaded.load (grandPiano));
    VoiceRig rig (44100.0, 0, loaded.bank.get());

    rig.play (grandPiano, 21, 1.0f); // the loud layers are empty: the soft one plays
    ASSERT_NE (rig.voice().getInstrument(), nullptr);
    const auto start = rig.render (1.0);
    EXPECT_GT (peak (start), 0.05f);
    EXPECT_TRUE (rig.sounding());

    // 1.0 s and 0.6 s together pass the end of the sample. No note-off was sent, so the voice has
    // to free itself.
    rig.render (0.6); // the 1.5 s sample ends
    EXPECT_FALSE (rig.sounding());
}

TEST (Voice, MissingSampleIsSilentUntilItsEnvelopeEnds)
{
    LoadedBank loaded;
    ASSERT_TRUE (loaded.load (flute));
    VoiceRig rig (44100.0, 0, loaded.bank.get());

    // The row is loaded, so the voice takes the instrument and does not fall back to the engine.
    // It stays active in silence, and a release ends it as usual.
    rig.play (flute, 45, 1.0f); // sample 7 is not in the file
    EXPECT_NE (rig.voice().getInstrument(), nullptr);
    EXPECT_EQ (peak (rig.render (0.5)), 0.0f);
    EXPECT_TRUE (rig.sounding());

    rig.release (45);
    rig.render (0.3);
    EXPECT_FALSE (rig.sounding());
}

TEST (Voice, OneChannelOutputGetsTheAverageOfBothSides)
{
    LoadedBank loaded;
    ASSERT_TRUE (loaded.load (flute));

    VoiceRig stereoRig (44100.0, 0, loaded.bank.get());
    stereoRig.play (flute, 36, 0.9f);
    const auto stereo = stereoRig.render (0.3);

    // A second rig plays the same note for the same time, so the two renders can be compared
    // sample by sample.
    VoiceRig monoRig (44100.0, 0, loaded.bank.get());
    monoRig.play (flute, 36, 0.9f);
    const auto mono = monoRig.render (0.3, 1);

    // If both sides were equal, a voice that merely copied one of them would pass as well; the
    // largest difference rules that out.
    float sideDifference = 0.0f;
    for (int i = 0; i < stereo.getNumSamples(); ++i)
    {
        const auto l = stereo.getSample (0, i), r = stereo.getSample (1, i);
        ASSERT_NEAR (mono.getSample (0, i), 0.5f * (l + r), 1.0e-6f) << i;
        sideDifference = juce::jmax (sideDifference, std::abs (l - r));
    }

    EXPECT_GT (sideDifference, 0.01f); // the fixture really is stereo
}

// The voice renders a block in stretches; how the host cuts its blocks must not change a sample of the note nor
// the sample after which the voice is free (a sample running out, a release ending, in the middle of a stretch).
TEST (Voice, BlockSizesChangeNeitherTheNoteNorWhereItEnds)
{
    LoadedBank loaded;
    ASSERT_TRUE (loaded.load (grandPiano));
    ASSERT_TRUE (loaded.load (flute));

    struct Note
    {
        float row;
        int note;
        double releaseAfter; // seconds
    };

    const Note notes[] = {
        { (float) grandPiano, 21, 3.0 }, // the sample runs out with the key held
        { (float) flute, 36, 0.7 },      // looped, then released
        { 17.0f, 60, 0.4 },              // synthesised piano
        { 19.0f, 64, 0.2 },              // pad
        { 27.0f, 48, 0.3 },              // analog brass
    };

    constexpr double rate = 48000.0;
    constexpr int total = 96000;

    const auto play = [&] (const Note& n, int block, std::vector<int>& activeAfter)
    {
        VoiceRig rig (rate, 0, loaded.bank.get());
        rig.play (n.row, n.note, 0.8f);

        juce::AudioBuffer<float> out (2, total);
        out.clear();
        const juce::MidiBuffer noMidi;
        // The pad's 0.2 s becomes sample 9600. The grand piano's 3.0 s becomes 144000, past the
        // 96000 rendered, so its key is never released.
        const auto releaseAt = (int) (n.releaseAfter * rate);
        activeAfter.assign ((size_t) total, -1); // -1: not looked at

        for (int start = 0; start < total;)
        {
            if (start == releaseAt)
                rig.release (n.note);

            // A block is cut short at the release, so the note-off falls on the same sample for
            // every block size. With blocks of 4096 and a release at 9600 the lengths run 4096,
            // 4096, 1408, and then 4096 again after the note-off.
            const auto length = std::min ({ block, total - start, start < releaseAt ? releaseAt - start : block });
            rig.synthesiser.renderNextBlock (out, noMidi, start, length);
            start += length;
            // Whether the voice is active can be seen only between blocks, so the answer is filed
            // under the last sample just rendered. The samples inside the block keep -1.
            activeAfter[(size_t) start - 1] = rig.sounding() ? 1 : 0;
        }

        return out;
    };

    for (const auto& n : notes)
    {
        SCOPED_TRACE (n.row);
        std::vector<int> referenceActive;
        // Blocks of one sample fill every entry of referenceActive, so any other block size finds
        // a value to compare with.
        const auto reference = play (n, 1, referenceActive);
        // The note must end within the 2 s rendered, or its end would go uncompared.
        ASSERT_EQ (referenceActive.back(), 0);

        for (const auto block : { 7, 64, 65, 480, 4096 })
        {
            SCOPED_TRACE (block);
            std::vector<int> active;
            const auto out = play (n, block, active);

            // Exact equality, with no tolerance: where the blocks are cut must not change even the
            // rounding.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < total; ++i)
                    ASSERT_EQ (out.getSample (c, i), reference.getSample (c, i)) << "channel " << c << " sample " << i;

            for (int i = 0; i < total; ++i)
                if (active[(size_t) i] >= 0)
                    ASSERT_EQ (active[(size_t) i], referenceActive[(size_t) i]) << "after sample " << i;
        }
    }
}
