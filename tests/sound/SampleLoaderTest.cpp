/*
 * Follows a sample from its Ogg entry to a sounding voice. Preparation trims the lead-in,
 * crossfades a loop and stores 16-bit values; loading gathers the prepared notes of a row into an
 * instrument. A SampleBank does this on its own thread: it polls the row numbers returned by the
 * registered providers and publishes each finished instrument in a slot, where tests and voices
 * find it. Providers run on that thread, so the values they share with a test are atomic, and a
 * test removes them before those values go out of scope, or lets the bank's destructor stop the
 * thread.
 */
#include "SamplesFileFixture.h"

#include <sound/sound.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using fixtures::fixtureOgg;
using fixtures::waitFor;

namespace
{
    juce::AudioBuffer<float> constant (int channels, int frames, float value)
    {
        juce::AudioBuffer<float> audio (channels, frames);
        // The buffer's constructor leaves its memory uninitialised, so every channel has to be
        // filled.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (audio.getWritePointer (c), value, frames);
        return audio;
    }

    constexpr int flute = 10;     // sustain, one layer, samples from note 24 in steps of 3
    constexpr int grandPiano = 0; // three layers, no sustain

    /** A samples file holding a handful of the flute's samples, made by an independent encoder. */
    struct FluteFixture
    {
        FluteFixture()
        {
            // The names are three notes apart, so they become entries 0 to 5 of the flute's only
            // layer. The last holds bytes that cannot be decoded, and the notes from 42 upwards
            // have no entry at all.
            const auto bytes = fixtures::makeSamplesFile ({
                { "flute_24_ogg", fixtureOgg ("long_tone.ogg") },
                { "flute_27_ogg", fixtureOgg ("short_tone.ogg") },
                { "flute_30_ogg", fixtureOgg ("silence.ogg") },
                { "flute_33_ogg", fixtureOgg ("lead_in.ogg") },
                { "flute_36_ogg", fixtureOgg ("stereo.ogg") },
                { "flute_39_ogg", fixtures::bytesOf ("not an ogg stream at all") },
            });
            index = samples::Index::openFirstValid ({ fixtures::placeSamplesFile (scratch.sub ("res"), bytes) });
        }

        // Declared before the index, so the index is destroyed first, while the folder holding its
        // file still exists.
        fixtures::ScratchFolder scratch;
        samples::Index index;
    };
}

//==============================================================================
TEST (SamplePreparation, LeadInKeeps32FramesBeforeTheFirstLoudFrame)
{
    // The start is the first loud frame less 32, but not below 0: 40 gives 8 and 20 gives 0. A
    // level of 0.002 counts as loud with either sign, 0.0019 does not.
    const struct
    {
        int loudFrame;
        float level;
        int expectedStart;
    } cases[] = {
        { 40, 0.5f, 8 }, { 20, 0.5f, 0 }, { 32, 0.5f, 0 }, { 33, 0.5f, 1 }, { 0, 0.5f, 0 },
        { 40, 0.002f, 8 }, { 40, -0.002f, 8 }, { 40, 0.0019f, 68 }, // 100 frames, none loud: keep the last 32
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "loud frame " << c.loudFrame << " level " << c.level);
        // The background of 0.001 is quiet but not zero, so the trimming has to go by the
        // threshold and not by exact silence.
        std::vector<float> data (100, 0.001f);
        for (size_t i = static_cast<size_t> (c.loudFrame); i < data.size(); ++i)
            data[i] = c.level;

        EXPECT_EQ (synth::leadInStart (data.data(), 100), c.expectedStart);

        // The buffer refers to the vector's memory without copying it, so the vector has to
        // outlive it.
        float* channels[] = { data.data() };
        const juce::AudioBuffer<float> audio (channels, 1, 100);
        // Without sustain nothing is cut at the end, so the frame count shows the trimmed lead-in
        // alone.
        EXPECT_EQ (synth::prepareSample (audio, 44100, false).entry.frames, 100 - c.expectedStart);
    }
}

TEST (SamplePreparation, SustainSampleLoopsBetweenFixedTimes)
{
    // At 44.1 kHz the loop starts at 0.9 s (39690) and ends at 2.9 s (127890) or 0.12 s (5292
    // frames) before the sample's end, whichever is earlier: 110250 - 5292 = 104958. Two frames
    // are kept beyond the loop end. In the last case the loop would have to reach 39690 + 2 x
    // 15434 = 70558, but could end no later than 60858.
    const struct
    {
        int frames;
        int loopStart, loopEnd, keptFrames;
    } cases[] = {
        { 154350, 39690, 127890, 127892 }, // 3.5 s: the end at 2.9 s
        { 110250, 39690, 104958, 104960 }, // 2.5 s: the end 0.12 s before the sample's end
        { 66150, 0, 0, 66150 },            // 1.5 s: 60858 is not 2 x 15434 beyond 39690, no loop
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frames);
        // The constant 0.25 is loud from frame 0, so no lead-in is cut and the expected frame
        // numbers are those of the input.
        const auto prepared = synth::prepareSample (constant (1, c.frames, 0.25f), 44100, true);
        EXPECT_EQ (prepared.loopStart, c.loopStart);
        EXPECT_EQ (prepared.loopEnd, c.loopEnd);
        EXPECT_EQ (prepared.entry.frames, c.keptFrames);
        EXPECT_EQ (prepared.entry.left.size(), static_cast<size_t> (c.keptFrames));
    }

    // The length that loops in the first case stays whole and unlooped when the row does not
    // sustain.
    const auto unsustained = synth::prepareSample (constant (1, 154350, 0.25f), 44100, false);
    EXPECT_EQ (unsustained.loopEnd, 0);
    EXPECT_EQ (unsustained.entry.frames, 154350);
}

TEST (SamplePreparation, LoopEndIsCrossfadedWithTheLeadUpToTheStart)
{
    // The level drops from 0.5 to 0.25 exactly at the loop start. The crossfade mixes the frames
    // before the loop end with those before the loop start, and the two levels tell its sources
    // apart.
    constexpr int frames = 154350, fade = 15434, start = 39690, end = 127890;
    juce::AudioBuffer<float> audio (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        audio.setSample (0, i, i < start ? 0.5f : 0.25f);
        audio.setSample (1, i, i < start ? -0.5f : -0.25f);
    }

    const auto prepared = synth::prepareSample (audio, 44100, true);
    // Multiplying a stored 16-bit value by the entry's scale gives back the original level.
    const auto level = [&] (int frame) { return prepared.entry.left[static_cast<size_t> (frame)] * prepared.entry.scale; };

    // The loudest trimmed value counts for the instrument's level; the crossfade may rise above it.
    EXPECT_FLOAT_EQ (prepared.peak, 0.5f);

    for (const int j : { 0, 1, fade / 2, fade - 1 })
    {
        SCOPED_TRACE (j);
        // The weights are square roots, which keeps the power even. Halfway, at j = 7717, w is 0.5
        // and the sum is 0.75 x 0.707 = 0.53, already above the 0.5 of the input.
        const auto w = static_cast<double> (j) / fade;
        const auto expected = 0.25 * std::sqrt (1.0 - w) + 0.5 * std::sqrt (w);
        EXPECT_NEAR (level (end - fade + j), expected, 0.5 / 32767 * 2);
        // The right channel holds the left one negated, so the same weights must give the negated
        // result.
        EXPECT_NEAR (prepared.entry.right[static_cast<size_t> (end - fade + j)] * prepared.entry.scale, -expected,
                     0.5 / 32767 * 2);
    }

    // The fade covers the frames from end - fade up to, but not including, end; its neighbours on
    // both sides keep their 0.25. Its last frame comes to about 0.502, close to the 0.5 just
    // before the loop start, so the jump back continues smoothly.
    EXPECT_NEAR (level (end - fade - 1), 0.25, 1.0e-4);
    EXPECT_NEAR (level (end), 0.25, 1.0e-4);
}

TEST (SamplePreparation, SamplesAreStoredAs16BitWithTheirPeakAsScale)
{
    // The first value is loud, so nothing is trimmed. The largest magnitude maps to 32767 with
    // either sign, so -0.4 becomes -32767 and not -32768.
    std::vector<float> data { 0.4f, 0.2f, -0.4f, 0.0f, 0.1f };
    float* channels[] = { data.data() };
    const auto prepared = synth::prepareSample (juce::AudioBuffer<float> (channels, 1, 5), 44100, false);

    EXPECT_EQ (prepared.entry.channels, 1);
    EXPECT_TRUE (prepared.entry.right.empty());
    EXPECT_FLOAT_EQ (prepared.entry.scale, 0.4f / 32767);
    // 0.2 / 0.4 * 32767 = 16383.5 rounds to the even 16384; 0.1 gives 8191.75.
    EXPECT_EQ (prepared.entry.left, (std::vector<std::int16_t> { 32767, 16384, -32767, 0, 8192 }));

    // A peak of zero must not be divided by: the scale is 0 and the values are zeros. Ten frames
    // are fewer than the 32 that silence may keep, so all of them stay, in both channels.
    const auto silent = synth::prepareSample (constant (2, 10, 0.0f), 44100, false);
    EXPECT_EQ (silent.entry.scale, 0.0f);
    EXPECT_EQ (silent.entry.channels, 2);
    EXPECT_EQ (silent.entry.frames, 10);
    EXPECT_EQ (silent.entry.right, std::vector<std::int16_t> (10, 0));
}

TEST (SampledRows, SampleNamesCarryTheLayerOnlyForLayeredRows)
{
    // The number in the name is the note, not the index: the piano starts at 21 and goes up in
    // threes, so index 29 is 21 + 3 x 29 = 108.
    EXPECT_EQ (synth::sampleEntryName (*synth::sampledRow (0), 0, 0), "salamander_21_v0_ogg");
    EXPECT_EQ (synth::sampleEntryName (*synth::sampledRow (0), 2, 29), "salamander_108_v2_ogg");
    EXPECT_EQ (synth::sampleEntryName (*synth::sampledRow (10), 0, 0), "flute_24_ogg");
    EXPECT_EQ (synth::sampleEntryName (*synth::sampledRow (61), 1, 11), "sax_alto_81_v1_ogg");

    int sampled = 0;
    // Runs one row past either end of the table, so the count also covers the lookup of rows that
    // do not exist.
    for (int row = -1; row <= synth::instrumentRowCount; ++row)
        sampled += synth::sampledRow (row) != nullptr ? 1 : 0;

    EXPECT_EQ (sampled, 37);
    EXPECT_EQ (synth::sampledRow (4), nullptr);  // Wurlitzer
    EXPECT_EQ (synth::sampledRow (40), nullptr); // the last vintage synth
    EXPECT_STREQ (synth::sampledRow (41)->prefix, "strings_pizz");
    EXPECT_EQ (synth::sampledRow (57)->lowNote, 57);
    EXPECT_EQ (synth::sampledRow (57)->noteCount, 9);
}

//==============================================================================
TEST (SampleBank, DecodesAFixtureInstrumentFromTheSamplesFile)
{
    FluteFixture fixture;
    // With a closed index the row would still be published, only with empty entries, so the wait
    // below would not reveal it.
    ASSERT_TRUE (fixture.index.isOpen());

    // Declared after the fixture, so the bank and its thread are gone before the index they read.
    synth::SampleBank bank (&fixture.index);
    bank.startThread();
    // Only the address matters: it is the key under which the providers are added and later
    // removed.
    int owner = 0;
    bank.addProviders (&owner, { [] { return flute; } });

    ASSERT_TRUE (waitFor ([&] { return bank.slot (flute) != nullptr; }));
    const auto& instrument = *bank.slot (flute);

    EXPECT_EQ (instrument.lowNote, 24);
    // From note 24 in steps of 3, so the last is 96; the fixture supplies the first six names
    // only.
    EXPECT_EQ (instrument.noteCount, 25);
    EXPECT_EQ (instrument.layers, 1);
    EXPECT_EQ (instrument.sampleRate, 44100.0);

    const auto& longTone = instrument.entries[0][0];
    EXPECT_EQ (instrument.loopStart[0][0], 39690);
    EXPECT_EQ (instrument.loopEnd[0][0], 127890);
    EXPECT_EQ (longTone.frames, 127892);
    EXPECT_EQ (longTone.channels, 1);
    // Scale times 32767 is the peak of the stored values, taken after the crossfade.
    EXPECT_GE (longTone.scale * 32767, 0.4f); // the crossfade can sum up to 1.41 times the level
    EXPECT_LE (longTone.scale * 32767, 0.43f * 1.415f);

    EXPECT_EQ (instrument.entries[0][1].frames, 66150); // 1.5 s: played once, no loop
    EXPECT_EQ (instrument.loopEnd[0][1], 0);

    const auto& silence = instrument.entries[0][2];
    EXPECT_EQ (silence.scale, 0.0f);
    EXPECT_EQ (silence.frames, 32); // nothing loud: only the last 32 frames stay

    // 0.5 s of silence before the tone: trimmed to 32 frames before the first loud one (the encoder's
    // pre-echo moves that frame forward by up to one short block).
    const auto& leadIn = instrument.entries[0][3];
    // Half a second of tone plus the 32 frames is 22082; the upper bound allows 256 more.
    EXPECT_LE (leadIn.frames, 44100 - 22050 + 32 + 256);
    EXPECT_GE (leadIn.frames, 44100 - 22050 + 32);

    const auto& stereo = instrument.entries[0][4];
    EXPECT_EQ (stereo.channels, 2);
    EXPECT_EQ (stereo.frames, 44100);
    EXPECT_EQ (stereo.right.size(), 44100u);

    // A broken entry and a missing one end the same way, as an empty entry, and neither stops the
    // rest of the row from loading.
    EXPECT_EQ (instrument.entries[0][5].frames, 0); // not Ogg Vorbis
    EXPECT_EQ (instrument.entries[0][5].channels, 0);
    EXPECT_EQ (instrument.entries[0][6].frames, 0); // not in the file

    // The loudest trimmed sample (the stereo one's right side at 0.5) plays at 0.55.
    EXPECT_NEAR (instrument.gain, 0.55 / 0.5, 0.1);
    // The gain belongs to the whole instrument and is 0.55 divided by its loudest peak, so the
    // stereo sample comes out at 0.55 exactly, whatever level the encoder left it at.
    EXPECT_NEAR (instrument.gain * stereo.scale * 32767, 0.55, 1.0e-4);

    bank.removeProviders (&owner);
}

TEST (SampleBank, TwoOwnersWantingOneRowLoadItOnce)
{
    FluteFixture fixture;
    synth::SampleBank bank (&fixture.index);
    int first = 0, second = 0;
    // Written here while the loader thread reads it.
    std::atomic<int> secondRow { flute };

    // Rows -1 and 4 have no samples and must not show up in the count.
    bank.addProviders (&first, { [] { return flute; }, [] { return -1; }, [] { return 4; } });
    bank.addProviders (&second, { [&] { return secondRow.load(); } });
    bank.startThread();

    ASSERT_TRUE (waitFor ([&] { return bank.slot (flute) != nullptr; }));
    // Leaves time for a second load of the same row to appear in the count.
    std::this_thread::sleep_for (std::chrono::milliseconds (250));
    EXPECT_EQ (bank.loadedCount(), 1);

    // The fixture has no piano entries, so this row is published with empty ones; it counts as
    // loaded all the same.
    secondRow = grandPiano;
    ASSERT_TRUE (waitFor ([&] { return bank.slot (grandPiano) != nullptr; }));
    EXPECT_EQ (bank.loadedCount(), 2);

    // A row no longer wanted stays loaded.
    secondRow = -1;
    std::this_thread::sleep_for (std::chrono::milliseconds (250));
    EXPECT_NE (bank.slot (grandPiano), nullptr);

    bank.removeProviders (&first);
    bank.removeProviders (&second);
}

// An offline render blocks on the bank until the rows it needs are there: the wait ends with the publication,
// at once for a row that has no samples, and at the time limit for a row that nobody asks the loader for.
TEST (SampleBank, WaitingEndsWithThePublicationOrAtTheLimit)
{
    FluteFixture fixture;
    synth::SampleBank bank (&fixture.index);
    int owner = 0;
    bank.addProviders (&owner, { [] { return flute; } });
    bank.startThread();

    // The limit is in milliseconds. It is a ceiling, not a delay, since the wait ends as soon as
    // the slot is filled.
    EXPECT_TRUE (bank.waitFor (flute, 30000));
    EXPECT_NE (bank.slot (flute), nullptr);
    // A row that is already there succeeds even with no time to wait.
    EXPECT_TRUE (bank.waitFor (flute, 0));

    // False therefore means either "this row has no samples" or "not in time".
    EXPECT_FALSE (bank.waitFor (4, 30000));   // a synthesised row returns at once

    const auto started = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (bank.waitFor (grandPiano, 50));
    // Five milliseconds of slack allow for a timer that wakes slightly early.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - started, 45.0);
    EXPECT_EQ (bank.slot (grandPiano), nullptr);

    bank.removeProviders (&owner);
}

TEST (SampleBank, RowsWithoutSamplesAreNeverLoaded)
{
    synth::SampleBank bank (nullptr);
    int owner = 0;
    std::atomic<int> calls { 0 };
    // Rows 4 and 40 are synthesised, -1 and 1000 lie outside the table; the bank has to turn down
    // both kinds.
    const int rows[] = { -1, 4, 17, 40, 62, 63, 64, 1000 };

    std::vector<samples::LoaderThread::Provider> providers;
    for (const auto row : rows)
        providers.push_back ([&calls, row] { ++calls; return row; });

    bank.addProviders (&owner, std::move (providers));
    bank.startThread();
    // Eight providers called once per pass reach 24 in the third pass, so the answers of the
    // earlier passes have been dealt with by then.
    ASSERT_TRUE (waitFor ([&] { return calls >= 24; })); // three passes

    EXPECT_EQ (bank.loadedCount(), 0);
    for (int row = 0; row < synth::SampleBank::slotCount; ++row)
        EXPECT_EQ (bank.slot (row), nullptr);
    // Indices just outside the slots must give null as well, so callers may pass an unchecked row.
    EXPECT_EQ (bank.slot (-1), nullptr);
    EXPECT_EQ (bank.slot (64), nullptr);

    bank.removeProviders (&owner);
}

TEST (SampleBank, WithoutASamplesFileWantedRowsArePublishedEmpty)
{
    // A default-constructed index is not open, but the bank still gets a valid pointer to it.
    const samples::Index empty;
    synth::SampleBank bank (&empty);
    int owner = 0;
    bank.addProviders (&owner, { [] { return grandPiano; } });
    bank.startThread();

    // The empty row has to be published too, otherwise a render waiting for it would be held until
    // its limit.
    ASSERT_TRUE (waitFor ([&] { return bank.slot (grandPiano) != nullptr; }));
    const auto& piano = *bank.slot (grandPiano);
    EXPECT_EQ (piano.layers, 3);
    EXPECT_EQ (piano.noteCount, 30);
    // With no peak to divide by, the gain stays at 1.
    EXPECT_EQ (piano.gain, 1.0f);
    for (int layer = 0; layer < 3; ++layer)
        for (int k = 0; k < 30; ++k)
            EXPECT_EQ (piano.entries[layer][k].frames, 0);

    bank.removeProviders (&owner);
}

TEST (SampleBank, RemovedProvidersAreNotCalledAgain)
{
    synth::SampleBank bank (nullptr);
    int owner = 0;
    std::atomic<int> calls { 0 };
    bank.addProviders (&owner, { [&] { ++calls; return -1; } });
    bank.startThread();
    ASSERT_TRUE (waitFor ([&] { return calls > 0; }));

    bank.removeProviders (&owner);
    // Read straight after the removal, so a call still running on the loader thread would raise
    // the count later and fail the test. Owners rely on this, because their providers may refer to
    // objects about to be destroyed.
    const auto seen = calls.load();
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_EQ (calls.load(), seen);
}

TEST (SampleBank, LoadStoppedMidwayIsDropped)
{
    FluteFixture fixture;
    // A plain int is enough: the load is called directly, so the callback runs on this thread.
    int asked = 0;
    const auto stopAfterThree = [&] { return ++asked > 3; };

    // The fourth question is answered with "stop", after three samples. The result must be null
    // and not an instrument with only some of its notes.
    EXPECT_EQ (synth::loadSampledInstrument (fixture.index, *synth::sampledRow (flute), stopAfterThree), nullptr);
    EXPECT_EQ (asked, 4); // asked before every sample

    // The abandoned load leaves nothing behind in the index: the same row then loads in full.
    const auto whole = synth::loadSampledInstrument (fixture.index, *synth::sampledRow (flute), [] { return false; });
    ASSERT_NE (whole, nullptr);
    EXPECT_EQ (whole->entries[0][0].frames, 127892);
}

TEST (SampleBank, DestroyingABusyBankStopsIt)
{
    FluteFixture fixture;
    int owner = 0;
    {
        // The providers are deliberately still registered when the bank goes, so its destructor
        // has to cope with them and with a load in progress.
        synth::SampleBank bank (&fixture.index);
        bank.addProviders (&owner, { [] { return flute; }, [] { return grandPiano; }, [] { return 7; } });
        bank.startThread();
        // Where in the load this pause ends varies from run to run.
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    SUCCEED(); // the destructor returned: the thread stopped and no half-loaded instrument leaked
}

TEST (SampleBank, ProcessorsShareOneLoaderUntilTheLastLetsGo)
{
    auto first = sharedSampleBank();
    auto second = sharedSampleBank();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, second);
    EXPECT_TRUE (first->isThreadRunning());
    EXPECT_EQ (first->getThreadName(), "Quorvelle samples");

    // Watches the bank without keeping it alive, so it expires with the last processor's pointer.
    std::weak_ptr<synth::SampleBank> watch = first;
    first.reset();
    EXPECT_FALSE (watch.expired());
    second.reset();
    EXPECT_TRUE (watch.expired());

    // Once the shared bank is gone, the next request has to make a new one and start its thread.
    auto third = sharedSampleBank();
    EXPECT_TRUE (third->isThreadRunning());
}

//==============================================================================
// The loader publishes an instrument whenever it is ready, between any two blocks of a song. Wherever that falls
// against a chord (before it, in the block of its note-ons, while it sounds, in the block of its note-offs), every
// note of the chord sounds, each on the sound it started with, and each ends.
TEST (SampleBank, EveryChordNoteSoundsWhereverThePublicationFalls)
{
    FluteFixture fixture;
    constexpr int blockSize = 64;
    // 2 x 48000 / 64 is 1500 blocks, so the render runs to block 1505.
    constexpr int chordBlock = 3, releaseBlock = 5, blocks = releaseBlock + 2 * 48000 / blockSize; // two seconds of release
    // Notes whose fixture samples hold a tone; 30 is left out because its sample is silent.
    const int chord[] = { 24, 27, 33, 36 };

    // The first and last sample of the block, the one after the first, and the two around the
    // middle.
    for (const auto offset : { 0, 1, 31, 32, 63 })
    {
        // Values 0 to 3 publish before the chord starts, 4 and 5 while it is held, and 6 after its
        // note-offs.
        for (int publishBefore = 0; publishBefore <= releaseBlock + 1; ++publishBefore)
        {
            SCOPED_TRACE ("notes at " + std::to_string (offset) + ", published before block " + std::to_string (publishBefore));

            // A new bank each time, because a published row stays loaded and would spoil the next
            // round.
            synth::SampleBank bank (&fixture.index);
            // Asks for nothing at first, so the load cannot begin before the chosen block.
            std::atomic<int> wanted { -1 };
            int owner = 0;
            bank.addProviders (&owner, { [&] { return wanted.load(); } });
            bank.startThread();

            // The voices get pointers to this value and to the bank, so both are declared before
            // the synthesiser and outlive it.
            std::atomic<float> sound { (float) flute };
            synth::Synthesiser synthesiser;
            // Eight voices for four notes, so no note has to take over the voice of another.
            for (int i = 0; i < 8; ++i)
                synthesiser.addVoice (new synth::Voice (&sound, &bank, 0));
            synthesiser.setCurrentPlaybackSampleRate (48000.0);

            juce::AudioBuffer<float> audio (2, blockSize);
            juce::MidiBuffer midi;
            int startedSampled = 0, startedStandIn = 0, soundingAfterRelease = 0;

            for (int b = 0; b < blocks; ++b)
            {
                if (b == publishBefore)
                {
                    wanted = flute;
                    // Waiting on the rendering thread pins the publication between two blocks;
                    // otherwise it would fall at random.
                    ASSERT_TRUE (bank.waitFor (flute, 30000));
                }

                midi.clear();
                for (const auto note : chord)
                {
                    if (b == chordBlock)
                        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), offset);
                    if (b == releaseBlock)
                        midi.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0), offset);
                }

                audio.clear();
                synthesiser.renderNextBlock (audio, midi, 0, blockSize);

                if (b == chordBlock)
                {
                    // Counted right after the block with the note-ons, when the active voices are
                    // those of the chord. A voice with an instrument started on samples, one
                    // without started on its other sound.
                    for (int i = 0; i < synthesiser.getNumVoices(); ++i)
                    {
                        const auto* voice = synthesiser.getVoice (i);
                        if (! voice->isVoiceActive())
                            continue;

                        (voice->getInstrument() != nullptr ? startedSampled : startedStandIn) += 1;
                    }
                }
            }

            for (int i = 0; i < synthesiser.getNumVoices(); ++i)
                soundingAfterRelease += synthesiser.getVoice (i)->isVoiceActive() ? 1 : 0;

            // Four in total: no note was lost and none started twice.
            EXPECT_EQ (startedSampled + startedStandIn, 4);
            // Publishing before block 3 itself still counts as in time, because the wait comes
            // ahead of that block's render.
            EXPECT_EQ (startedSampled, publishBefore <= chordBlock ? 4 : 0);
            // Every voice must have ended within the two seconds of release, whichever sound it
            // started on.
            EXPECT_EQ (soundingAfterRelease, 0);

            bank.removeProviders (&owner);
        }
    }
}
