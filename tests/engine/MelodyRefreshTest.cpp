/*
 * Checks when the processor composes a new melody and how kept bars, the key, a custom rhythm and
 * a saved state shape it. The fixture tests change inputs on a ChordPlayerProcessor, call
 * refreshMelody by hand, and read either the published version counter or the composed notes under
 * their lock. The tests of the melodyrefresh functions pass plain values instead, so their results
 * can be worked out on paper. The last two tests restore saved states, first on a single thread,
 * then from a second thread while this one runs timer ticks.
 */
#include "LiveInputRig.h"

#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    melody::Note noteAt (double start, double length, int pitch)
    {
        melody::Note note;
        note.start = start;
        note.length = length;
        note.pitch = pitch;
        return note;
    }

    struct Refresh : public ::testing::Test
    {
        void set (const char* id, float value)  { liveinputrig::setParameter (processor, id, value); }

        // Returns how many new versions the change brought about. The first refresh absorbs what
        // earlier changes left pending, so the count starts level. Of the two refreshes after the
        // change, the second must find nothing new: an input that never settled would count 2
        // instead of 1.
        int composesAfter (const std::function<void()>& change)
        {
            processor.refreshMelody();
            const auto before = processor.published.melodyVersion.load();
            change();
            processor.refreshMelody();
            processor.refreshMelody();
            return processor.published.melodyVersion.load() - before;
        }

        ChordPlayerProcessor processor;
    };
}

TEST_F (Refresh, ComposesOnlyWhenAnInputChanges)
{
    struct Case { const char* what; std::function<void (Refresh&)> change; int composes; };
    // The cases share one processor and their changes pile up, so a new case needs a value that
    // differs from what the earlier ones left behind. A 0 marks an input that may change without
    // new notes being composed.
    const Case cases[] = {
        { "nothing", [] (Refresh&) {}, 0 },
        { "melSeed", [] (Refresh& r) { r.set (ParameterIds::melSeed, 7.0f); }, 1 },
        { "melodySound", [] (Refresh& r) { r.set (ParameterIds::melodySound, 5.0f); }, 0 },
        { "autoMelody", [] (Refresh& r) { r.set (ParameterIds::autoMelody, 1.0f); }, 0 },
        { "melLo", [] (Refresh& r) { r.set (ParameterIds::melLo, 50.0f); }, 1 },
        { "timeSig", [] (Refresh& r) { r.set (ParameterIds::timeSig, 2.0f); }, 1 },
        { "a chain edit", [] (Refresh& r) { auto c = r.processor.copyProgression(); c.slots[0].degree = 1;
                                            r.processor.replaceProgression (c); }, 1 },
        { "a kept bar", [] (Refresh& r) { r.processor.keptBars = 1; }, 1 },
        { "the user rhythm", [] (Refresh& r) { melody::UserRhythm rhythm;
                                                 rhythm.reset (16);
                                                 r.processor.userRhythmState.use (rhythm); }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (composesAfter ([&] { c.change (*this); }), c.composes);
    }
}

TEST_F (Refresh, KeptBarsReplaceComposedNotesAndFollowTheKey)
{
    // At four beats a bar, the mask 0b101 keeps bars 0 and 2, which are beats 0 to 4 and 8 to 12.
    // The note at 8.5 therefore belongs to bar 2.
    processor.keptNotes = { noteAt (0.0, 1.0, 62), noteAt (8.5, 0.5, 65), noteAt (40.0, 1.0, 60) };
    processor.keptBars = 0b101;
    processor.refreshMelody();

    std::vector<melody::Note> melody;
    {
        // The notes are copied under the lock and checked after it is released, so a failing check
        // never holds it.
        const juce::SpinLock::ScopedLockType scope (internals (processor).melodyLock);
        melody = internals (processor).composedMelody;
    }

    ASSERT_FALSE (melody.empty());
    std::vector<int> barZero, barTwo;
    for (const auto& note : melody)
    {
        if (note.start < 4.0) barZero.push_back (note.pitch);
        if (note.start >= 8.0 && note.start < 12.0) barTwo.push_back (note.pitch);
        EXPECT_LT (note.start, 16.0);                   // the kept note past the chain's end is dropped
    }

    // One pitch in each kept bar shows that the composed notes there were removed, not merged with
    // the kept ones.
    EXPECT_EQ (barZero, (std::vector<int> { 62 }));
    EXPECT_EQ (barTwo, (std::vector<int> { 65 }));

    set (ParameterIds::key, 11.0f);                     // C to B: down a semitone
    processor.refreshMelody();
    // The refresh rewrites the kept notes themselves, 62 to 61, and records the key they are now
    // in, which is what the next shift is measured from.
    EXPECT_EQ (processor.keptNotes[0].pitch, 61);
    EXPECT_EQ (processor.keptKey, 11);
}

TEST (KeptNotes, FollowTheKeyByTheNearestShiftAndStayInTheScale)
{
    // The key moves the short way round: 11 up becomes 1 down, 7 up becomes 5 down, and the tie at
    // 6 goes down, so 60 lands on 54. A pitch outside the new scale goes down a semitone if that
    // fits, otherwise up: 70 cannot become 69 in C harmonic minor, so it ends on 71.
    const struct { const char* what; int key, mode, pitch, expected; } cases[] = {
        { "C to B", 11, 0, 60, 59 },
        { "C to F sharp", 6, 0, 60, 54 },
        { "C to G: down a fourth", 7, 0, 64, 59 },
        { "C major to C minor: E to E flat", 0, 1, 64, 63 },
        { "C major to C minor: B to B flat", 0, 1, 71, 70 },
        { "C major to C harmonic minor: B flat, with A outside too, goes up", 0, 7, 70, 71 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<melody::Note> kept { noteAt (0.0, 1.0, c.pitch) };
        // The notes start in key 0, mode 0. followKey updates both variables along with the notes,
        // or a second call would shift the same notes again.
        int keptKey = 0, keptMode = 0;
        melodyrefresh::followKey (kept, keptKey, keptMode, c.key, c.mode);
        EXPECT_EQ (kept[0].pitch, c.expected);
        EXPECT_EQ (keptKey, c.key);
        EXPECT_EQ (keptMode, c.mode);
    }
}

TEST (KeptNotes, BarsAreReplacedSortedAndShortenedBeforeTheNext)
{
    std::vector<melody::Note> composed { noteAt (0.0, 1.0, 60), noteAt (4.0, 2.0, 62), noteAt (8.0, 1.0, 64),
                                         noteAt (130.0, 1.0, 65) };
    const std::vector<melody::Note> kept { noteAt (9.0, 1.0, 70), noteAt (9.03, 1.0, 71), noteAt (1.0, 1.0, 72),
                                           noteAt (130.0, 1.0, 73), noteAt (20.0, 1.0, 74) };

    // Bars 1 and 2 kept, and bar 32, which cannot be: the kept note there stays out, the composed one stays in.
    melodyrefresh::applyKeptBars (composed, kept, 0b110u, 4.0, 140.0);

    std::vector<int> pitches;
    for (const auto& note : composed)
        pitches.push_back (note.pitch);

    EXPECT_EQ (pitches, (std::vector<int> { 60, 70, 71, 65 }));
    // A note is cut where the next one starts, but not below 0.05, so here the floor wins and the
    // two overlap slightly.
    EXPECT_DOUBLE_EQ (composed[1].length, 0.05);        // 0.03 before the next note
    EXPECT_DOUBLE_EQ (composed[0].length, 1.0);
}

TEST (MelodySignature, HashesEveryCodePoint)
{
    // Each step multiplies by 101 and adds the next character: 97 * 101 + 98 = 9895. The reverse
    // order gives 9995.
    EXPECT_EQ (melodyrefresh::signatureHash ("ab"), (juce::uint64) ('a' * 101 + 'b'));
    EXPECT_NE (melodyrefresh::signatureHash ("ab"), melodyrefresh::signatureHash ("ba"));
}

TEST (UserRhythmLayout, LaysTheRhythmOntoTheMetersSixteenths)
{
    melody::UserRhythm rhythm;
    rhythm.bars = 2;
    rhythm.barSteps = 4;
    // A step holds the length of the note starting there, in sixteenths, or 0 where none starts.
    // Index 4 opens the second bar.
    rhythm.steps = { 2, 0, 1, 0, 8, 0, 0, 0 };
    rhythm.accents = { true, false, false, false, false, false, false, false };
    rhythm.degrees = { 1, 99, 2, 99, 3, 99, 99, 99 };

    // 3/4 has 12 sixteenths a bar: the rhythm's four steps fill the first four, the rest stay empty.
    const auto layout = melodyrefresh::layOutRhythm (rhythm, 3.0);
    ASSERT_EQ (layout.lengths.size(), 24u);
    EXPECT_EQ (layout.lengths[0], 2);
    EXPECT_TRUE (layout.accents[0]);
    EXPECT_EQ (layout.lengths[2], 1);
    EXPECT_EQ (layout.lengths[4], 0);
    // Each bar is placed on its own, so the second starts at 12, not 4. Its note may run past the
    // rhythm's four steps because 12 + 8 is still within 24.
    EXPECT_EQ (layout.lengths[12], 8);
    EXPECT_EQ (layout.degrees[12], 3);
    EXPECT_EQ (layout.degrees[5], melody::UserRhythm::autoDegree);

    // A note never runs past the end.
    rhythm.steps[4] = 30;
    // One beat a bar gives 2 * 4 = 8 sixteenths; a note starting at 4 has 4 left, so 30 becomes 4.
    EXPECT_EQ (melodyrefresh::layOutRhythm (rhythm, 1.0).lengths[4], 4);
}

TEST (StateLoad, TheLoadedSongHasItsOwnMelodyBeforeAnyTimerTick)
{
    ChordPlayerProcessor source;
    auto chain = source.copyProgression();
    for (int i = 0; i < chain.count; ++i)
        chain.slots[(size_t) i].degree = (i * 2 + 1) % 7;
    source.replaceProgression (chain);
    liveinputrig::setParameter (source, ParameterIds::melSeed, 11.0f);
    source.refreshMelody();

    juce::MemoryBlock state;
    source.getStateInformation (state);

    ChordPlayerProcessor target;
    // The target first composes a melody of its own, so old notes surviving the load would show up
    // below.
    target.refreshMelody();
    const auto before = target.published.melodyVersion.load();

    target.setStateInformation (state.getData(), (int) state.getSize());

    // Nothing refreshes the target after the load, so setStateInformation itself must have
    // composed before returning.
    EXPECT_GT (target.published.melodyVersion.load(), before);
    const auto expected = source.melodyNotes();
    const auto loaded = target.melodyNotes();
    ASSERT_EQ (loaded.size(), expected.size());
    for (size_t i = 0; i < loaded.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (loaded[i].start, expected[i].start);
        EXPECT_EQ (loaded[i].pitch, expected[i].pitch);
    }
}

TEST (StateLoad, AHostThreadRestoringStatesWhileTheTimerRunsIsSafe)
{
    // On Linux the VST3 wrapper runs the plug-in's own message thread while the host restores states from its
    // thread; the timer's melody work and the state's application must not meet (checked under the thread
    // sanitizer).
    ChordPlayerProcessor processor;
    // The two states differ in seed and kept bars, so alternating between them gives the timer's
    // work something new to react to.
    juce::MemoryBlock first, second;
    processor.getStateInformation (first);
    processor.keptBars = 3;
    processor.keptNotes = { noteAt (0.0, 1.0, 64), noteAt (1.0, 1.0, 67), noteAt (4.5, 0.5, 60) };
    liveinputrig::setParameter (processor, ParameterIds::melSeed, 5.0f);
    processor.getStateInformation (second);

    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int i = 0; i < 60; ++i)
        {
            const auto& state = i % 2 == 0 ? first : second;
            processor.setStateInformation (state.getData(), (int) state.getSize());
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
        }
        done = true;
    });

    // This thread plays the message thread and keeps ticking until the loads are finished, so the
    // two overlap throughout.
    while (! done)
        internals (processor).timerTick();

    host.join();

    juce::MemoryBlock last;
    processor.getStateInformation (last);
    EXPECT_TRUE (savedstate::readState (last.getData(), last.getSize(), {}).has_value());
}
