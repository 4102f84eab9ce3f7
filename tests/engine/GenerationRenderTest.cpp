/*
 * Renders the generator offline and compares its MIDI with exact sample positions, with chords on
 * channel 1, bass on channel 2 and the composed melody on channel 3. Most tests get one event list
 * from Rig::run and query it by sample, or join note-ons to note-offs with pairedNotes. Settings
 * and melody notes are put in place before the run, and changes during it go through the callback
 * that runs ahead of each block. The allocation test calls processBlock itself, because Rig::run
 * grows a vector while it renders.
 */
#include "AllocationCounter.h"
#include "GenerationRig.h"

#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

#include <map>

using namespace generationrig;

namespace
{
    // A beat is 24000 samples. With blocks of 512 a bar is 187.5 blocks, so odd bar lines fall in
    // the middle of a block and even ones on a block's first sample; the tests rely on meeting
    // both.
    constexpr juce::int64 bar = 96000; // one 4/4 bar at 120 bpm and 48 kHz

    struct ExpectedChord
    {
        juce::int64 sample;
        std::set<int> chord;
        int bass;
    };

    // The chain has four slots of one bar, so the fifth entry is the first chord again after the
    // loop.
    const ExpectedChord defaultChain[] = {
        { 0 * bar, { 60, 64, 67 }, 36 },
        { 1 * bar, { 64, 67, 71, 74 }, 40 },
        { 2 * bar, { 57, 60, 64 }, 33 },
        { 3 * bar, { 53, 57, 60 }, 41 },
        { 4 * bar, { 60, 64, 67 }, 36 },
    };

    /** Every note-on with the sample of its note-off, per channel and note, in order. */
    std::vector<std::pair<Event, juce::int64>> pairedNotes (const std::vector<Event>& events)
    {
        // Maps each sounding channel and pitch to its index in notes; an index stays valid when
        // the vector grows. A note-off that matches no open note is ignored.
        std::map<std::pair<int, int>, size_t> open;
        std::vector<std::pair<Event, juce::int64>> notes;

        for (const auto& event : events)
        {
            const auto key = std::make_pair (event.channel, event.note);
            if (event.on)
            {
                EXPECT_EQ (open.count (key), 0u) << "note " << event.note << " started twice at " << event.sample;
                open[key] = notes.size();
                // The -1 stays if no note-off follows before the run ends, which lets callers
                // detect a hanging note.
                notes.push_back ({ event, -1 });
            }
            else if (const auto found = open.find (key); found != open.end())
            {
                notes[found->second].second = event.sample;
                open.erase (found);
            }
        }

        return notes;
    }
}

TEST (GenerationRender, DefaultChainPlaysItsFourChordsWithBassOnTheBar)
{
    Rig rig;
    // The extra 1000 samples take in the loop's bar line at 384000, where the fourth chord ends
    // and the first one starts again.
    const auto events = rig.run (4 * bar + 1000, 512);

    // A pitch struck again on a bar line that is a block's first sample starts one sample later (its note-off
    // of the chord before takes that first sample).
    auto startsNear = [&events] (juce::int64 sample, int channel)
    {
        auto notes = startsAt (events, sample, channel);
        notes.merge (startsAt (events, sample + 1, channel));
        return notes;
    };

    for (const auto& expected : defaultChain)
    {
        SCOPED_TRACE (expected.sample);
        EXPECT_EQ (startsNear (expected.sample, 1), expected.chord);
        EXPECT_EQ (startsAt (events, expected.sample, 2), std::set<int> { expected.bass });
    }

    // Looks at a note that starts on a block's second sample when nothing started on its channel
    // one sample earlier: the delay is accepted if the same pitch ended on the block's first
    // sample.
    for (const auto& event : events)
        if (event.on && startsAt (events, event.sample - 1, event.channel).empty() && event.sample % 512 == 1)
            EXPECT_EQ (endsAt (events, event.sample - 1, event.channel).count (event.note), 1u) << event.note;

    for (const auto& event : events)
    {
        if (event.on)
        {
            EXPECT_EQ (event.velocity, 90);
            EXPECT_TRUE (event.channel == 1 || event.channel == 2);
        }
    }

    // Each chord ends where the next starts; a shared pitch one sample before it is struck again, whether the
    // bar line falls inside a block or on its first sample.
    for (size_t i = 0; i + 1 < std::size (defaultChain); ++i)
    {
        SCOPED_TRACE (defaultChain[i].sample);
        const auto next = defaultChain[i + 1].sample;
        const auto nextNotes = startsNear (next, 1);

        for (const auto pitch : defaultChain[i].chord)
        {
            SCOPED_TRACE (pitch);
            const auto restruck = nextNotes.count (pitch) != 0;
            // At 96000, inside a block, 64 starts again on the bar line, so its old note ends at
            // 95999. At 192000, a block's first sample, 64 starts again at 192001 and the old note
            // ends at 192000. A pitch that the next chord lacks ends on the bar line in both
            // cases.
            const auto onAt = startsAt (events, next, 1).count (pitch) != 0 ? next : next + 1;
            EXPECT_EQ (endsAt (events, restruck ? onAt - 1 : next, 1).count (pitch), 1u);
        }

        // Neighbouring chords never share a bass note here (36, 40, 33, 41, 36), so the bass needs
        // no one-sample gap.
        EXPECT_EQ (endsAt (events, next, 2), std::set<int> { defaultChain[i].bass });
    }

    size_t ons = 0;
    for (const auto& event : events)
        ons += event.on ? 1u : 0u;

    // Each term is a chord's notes plus its bass, the second chord having four notes. The checks
    // above look at bar lines, so the total is what would reveal an extra note in mid-bar.
    EXPECT_EQ (ons, 4u + 5u + 4u + 4u + 4u);
}

TEST (GenerationRender, SharedPitchEndsJustBeforeItStartsAgain)
{
    Rig rig;
    const auto events = rig.run (bar + 512, 512);

    // 64 and 67 sound in both of the first two chords: each ends one sample before the bar line (inside a
    // block here) and starts again on it, so that no host's order of one sample's events can lose it.
    for (int shared : { 64, 67 })
    {
        SCOPED_TRACE (shared);
        EXPECT_EQ (endsAt (events, bar - 1, 1).count (shared), 1u);
        EXPECT_EQ (startsAt (events, bar, 1).count (shared), 1u);
        EXPECT_EQ (endsAt (events, bar, 1).count (shared), 0u);
    }
}

// Humanize is left out: the chord pass and the bass pass of each block draw from one generator in turn, so its
// numbers fall to other notes when the blocks are cut differently.
TEST (GenerationRender, BlockSizeDoesNotChangeTheMusic)
{
    struct Case
    {
        int style;
        float voiceLead, swing, humanize;
    };

    const Case cases[] = { { 0, 0.0f, 0.0f, 0.0f }, { 9, 1.0f, 0.0f, 0.0f }, { 30, 1.0f, 0.6f, 0.0f }, { 15, 0.0f, 0.0f, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        Rig small (c.style), large (c.style);
        for (auto* rig : { &small, &large })
        {
            setParameter (rig->processor, ParameterIds::voiceLead, c.voiceLead);
            setParameter (rig->processor, ParameterIds::swing, c.swing);
            setParameter (rig->processor, ParameterIds::humanize, c.humanize);
            setParameter (rig->processor, ParameterIds::humanizeVel, c.humanize);
            // Both rigs start from the same seed, so whatever draws random numbers gets the same
            // sequence in both.
            internals (rig->processor).generatorState.random.setSeed (7);
        }

        const auto a = pairedNotes (small.run (8 * bar, 64));
        const auto b = pairedNotes (large.run (8 * bar, 1000));

        // Equal sizes are required before b is indexed with a's positions, and an empty result
        // must not pass as a match.
        ASSERT_EQ (a.size(), b.size());
        ASSERT_FALSE (a.empty());

        for (size_t i = 0; i < a.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (a[i].first.channel, b[i].first.channel);
            EXPECT_EQ (a[i].first.note, b[i].first.note);
            EXPECT_EQ (a[i].first.velocity, b[i].first.velocity);
            // One sample of tolerance is needed because a pitch struck again is delayed when its
            // time is a block's first sample, and that depends on the block size: 12000 opens a
            // block of 1000 but is sample 32 of a block of 64.
            EXPECT_NEAR ((double) a[i].first.sample, (double) b[i].first.sample, 1.0);
            EXPECT_NEAR ((double) a[i].second, (double) b[i].second, 1.0);
        }
    }
}

TEST (GenerationRender, StoppingTheHostEndsEveryNoteAtTheFirstStoppedBlock)
{
    Rig rig (9);
    setParameter (rig.processor, ParameterIds::bassStyle, 20.0f);   // "Bass octave 4": notes under way mid-bar
    // That is sample 117760, which lies 21760 samples into the second bar and before its second
    // beat at 120000.
    const juce::int64 stopAt = 230 * 512; // a block start, past the first bar line

    const auto events = rig.run (stopAt + 4096, 512, [&rig, stopAt] (juce::int64 start)
    {
        // Runs before the block is processed, so the block starting at stopAt is the first one to
        // see a stopped host.
        rig.host.isPlaying = start < stopAt;
    });

    const auto notes = pairedNotes (events);
    ASSERT_FALSE (notes.empty());

    int endedAtStop = 0;
    for (const auto& [on, off] : notes)
    {
        EXPECT_LT (on.sample, stopAt);
        EXPECT_GE (off, 0) << "note " << on.note << " never ends";
        EXPECT_LE (off, stopAt);
        // Counts the notes cut off by the stop itself. At least one is required below, or the test
        // would pass without any note under way.
        endedAtStop += off == stopAt ? 1 : 0;
    }

    EXPECT_GT (endedAtStop, 0);
    EXPECT_EQ (internals (rig.processor).activeNotes.size(), 0);
}

TEST (GenerationRender, ChordsOffEndsChordsAndBassButNotTheMelody)
{
    Rig rig;
    setParameter (rig.processor, ParameterIds::autoMelody, 1.0f);
    {
        // The inner scope gives the lock back before the run: a SpinLock is not re-entrant, so a
        // block that asked for it on this same thread would not get it.
        const juce::SpinLock::ScopedLockType scope (internals (rig.processor).melodyLock);
        // Start and length are in beats, so this note lasts 16 * 24000 = 384000 samples, far
        // beyond the end of the run.
        internals (rig.processor).composedMelody = { { 0.0, 16.0, 72, 100 } };
    }
    // Raised after the notes are in place, so the new version number never stands for the old
    // melody.
    ++rig.processor.published.melodyVersion;

    // Sample 20480 is still inside the first beat, so the first chord and its bass are sounding
    // when the parameter changes.
    const juce::int64 offAt = 40 * 512;
    const auto events = rig.run (offAt + 2048, 512, [&rig, offAt] (juce::int64 start)
    {
        if (start == offAt)
            setParameter (rig.processor, ParameterIds::chordsOn, 0.0f);
    });

    EXPECT_EQ (startsAt (events, 0, 3), std::set<int> { 72 });
    EXPECT_EQ (endsAt (events, offAt, 1), (std::set<int> { 60, 64, 67 }));
    EXPECT_EQ (endsAt (events, offAt, 2), std::set<int> { 36 });
    EXPECT_TRUE (endsAt (events, offAt, 3).empty());
    EXPECT_TRUE (internals (rig.processor).activeNotes.contains (3, 72));
}

TEST (GenerationRender, MelodyNoteThatEndsInItsOwnBlockStillEndsAfterItStarts)
{
    Rig rig;
    setParameter (rig.processor, ParameterIds::autoMelody, 1.0f);
    // Beat 0.5 is sample 12000, and the length is 0.024 of a sample, which would round to nothing.
    // The end is expected one sample after the start, both within the block that begins at 11264.
    internals (rig.processor).composedMelody = { { 0.5, 0.000001, 70, 80 } };
    ++rig.processor.published.melodyVersion;

    const auto notes = pairedNotes (rig.run (16384, 1024));
    // Without this flag the loop would pass when no melody note came out at all.
    bool found = false;

    for (const auto& [on, off] : notes)
    {
        if (on.channel == 3)
        {
            found = true;
            EXPECT_EQ (on.sample, 12000);
            EXPECT_EQ (off, 12001);
        }
    }

    EXPECT_TRUE (found);
}

TEST (GenerationRender, GeneratingBlocksAllocateNothing)
{
    struct Case
    {
        int style;
        int bassStyle;
        float humanize;
    };

    const Case cases[] = { { 0, 0, 0.0f }, { 9, 20, 0.5f }, { 30, 29, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        Rig rig (c.style);
        auto& processor = rig.processor;
        setParameter (processor, ParameterIds::bassStyle, (float) c.bassStyle);
        setParameter (processor, ParameterIds::humanize, c.humanize);
        setParameter (processor, ParameterIds::humanizeVel, c.humanize);
        setParameter (processor, ParameterIds::autoMelody, 1.0f);
        setParameter (processor, ParameterIds::underMelody, 1.0f);
        internals (processor).composedMelody = { { 0.0, 1.0, 72, 100 }, { 2.0, 1.0, 74, 100 } };
        ++processor.published.melodyVersion;

        constexpr int blockSize = 128;
        processor.setPlayHead (&rig.host);
        processor.setRateAndBufferSizeDetails (rig.sampleRate, blockSize);
        processor.prepareToPlay (rig.sampleRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // Reserved up front so that events written into the caller's own buffer do not show up as
        // allocations.
        midi.ensureSize (8192);

        // The first block runs before counting starts, so whatever it sets up once is not
        // measured.
        processor.processBlock (buffer, midi);
        int generated = 0;
        std::size_t counted = 0;
        {
            const allocations::ScopedCount count;
            // Six bars are 4500 blocks, enough to go through the four-bar chain and half of it
            // again, including the loop point.
            for (juce::int64 start = blockSize; start < 6 * bar; start += blockSize)
            {
                rig.host.samplePosition = start;
                midi.clear();
                processor.processBlock (buffer, midi);
                // Shows that the blocks really produced notes; a count of zero allocations would
                // mean little for silent ones.
                generated += internals (processor).generatedMidi.getNumEvents();
            }
            // Read inside the scope, before the expectations below, which may allocate themselves.
            counted = count.count();
        }

        // The host is declared after the processor in Rig and so is destroyed first; clearing the
        // pointer keeps the processor from holding a dead play head.
        processor.setPlayHead (nullptr);
        EXPECT_GT (generated, 0);
        EXPECT_EQ (counted, 0u);
    }
}
