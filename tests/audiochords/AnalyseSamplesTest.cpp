/*
 * Feeds synthetic signals to analyseSamples and reads the error code, key, tempo, slots and
 * segments of the returned Result. Refused input must leave the Result at its defaults, silence
 * must still carry a tempo, and a key or tempo in the hint name must win over the estimate. The
 * describeResult tests need no audio: they build chains by hand and compare the text, bar count
 * included. The last two tests compare whole analyses with each other, across threads and across
 * hint names.
 */
#include "SignalSupport.h"
#include "ChainSupport.h"

#include <localisation/localisation.h>

#include <thread>

using namespace audiochordstest;

namespace
{
    // Key, mode and tempo are compared with a fresh Result because their defaults need not be
    // zero; the other fields must be zero or empty. The error text is left out, so the tests check
    // it separately.
    bool hasDefaultsApartFromError (const audiochords::Result& result)
    {
        const audiochords::Result fresh;
        return ! result.ok && result.key == fresh.key && result.mode == fresh.mode && result.tempo == fresh.tempo
               && result.progression.count == 0 && result.gridBars == 0 && result.bars == 0
               && result.startTime == 0.0 && result.loopBars == 0 && result.loopCoverage == 0.0
               && result.downbeats.empty() && result.parts.empty() && result.partStarts.empty()
               && result.chordVocabulary == 0 && result.segments.empty();
    }

    using chainsupport::diatonic;
    using chainsupport::chainOf;
}

TEST (AnalyseSamples, TooShortSignalsStopWithEveryFieldAtItsDefault)
{
    const auto result = audiochords::analyseSamples (std::vector<float> (3307, 0.2f), rate, {});
    EXPECT_EQ (result.error, "short");
    EXPECT_TRUE (hasDefaultsApartFromError (result));

    EXPECT_EQ (audiochords::analyseSamples ({}, rate, {}).error, "short");

    // 3,308 samples pass the check (and, being all zero, end as silent).
    EXPECT_EQ (audiochords::analyseSamples (std::vector<float> (3308, 0.0f), rate, {}).error, "silent");
}

TEST (AnalyseSamples, SilenceKeepsTheTempoAndTheDefaultKey)
{
    // The hints stay empty for the first run, so the 120 below is the tempo a nameless silent
    // record gets.
    audiochords::Hints hints;
    const auto silent = audiochords::analyseSamples (std::vector<float> (110250, 0.0f), rate, hints);
    EXPECT_EQ (silent.error, "silent");
    EXPECT_FALSE (silent.ok);
    EXPECT_EQ (silent.tempo, 120.0);
    EXPECT_EQ (silent.key, 0);
    EXPECT_EQ (silent.mode, 0);

    // A silent record keeps the tempo the tempo stage wrote, and a key name is never reached.
    hints.name = "Am 95";
    // The name would mean key 9 and mode 1 if it were applied; key 0 beside tempo 95 shows that
    // the silent exit lies between the two steps.
    const auto named = audiochords::analyseSamples (std::vector<float> (110250, 0.0f), rate, hints);
    EXPECT_EQ (named.error, "silent");
    EXPECT_EQ (named.tempo, 95.0);
    EXPECT_EQ (named.key, 0);
}

TEST (AnalyseSamples, ARateThatIsNotAPositiveNumberIsRefused)
{
    // NaN has its own row because every ordered comparison with it is false: a plain test for rate
    // <= 0 would let it through.
    for (const double badRate : { 0.0, -11025.0, std::numeric_limits<double>::quiet_NaN() })
    {
        const auto result = audiochords::analyseSamples (std::vector<float> (20000, 0.1f), badRate, {});
        EXPECT_EQ (result.error, "format");
        EXPECT_TRUE (hasDefaultsApartFromError (result));
    }
}

TEST (AnalyseSamples, KeyAndTempoOfASustainedChordWithANamedTempo)
{
    std::vector<float> samples (6 * 11025, 0.0f);
    for (const int note : { 45, 57, 60, 64 }) // A minor over A
        addNote (samples, note, 0.0, 6.0, 0.2f);

    audiochords::Hints hints;
    hints.name = "take 97";
    auto result = audiochords::analyseSamples (samples, rate, hints);
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.tempo, 97.0);
    // Pitch classes count from C = 0, so A is 9 (57 = 4 x 12 + 9), and mode 1 is minor.
    EXPECT_EQ (result.key, 9);
    EXPECT_EQ (result.mode, 1);

    // One held chord repeats no loop: the grid's first bars stand in, as one A minor slot.
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.loopBars, 0);
    ASSERT_GE (result.progression.count, 1);
    EXPECT_EQ (result.progression.slots[0].degree, 0);
    EXPECT_FALSE (result.progression.slots[0].chromatic);
    EXPECT_EQ (result.parts.size(), 1u);

    // A key in the name replaces the estimate.
    hints.name = "take 97 in Ebm";
    result = audiochords::analyseSamples (samples, rate, hints);
    EXPECT_EQ (result.key, 3);
    EXPECT_EQ (result.mode, 1);
}

TEST (DescribeResult, SymbolsThenTheLengthInBars)
{
    audiochords::Result result; // C major
    const auto chain = chainOf ({ diatonic (0), diatonic (4), diatonic (5), diatonic (3) });
    EXPECT_EQ (audiochords::describeResult (result, chain),
               "C  G  Am  F  (4 " + localise ("тактов") + ")");

    EXPECT_EQ (audiochords::describeResult (result, {}), "  (0 " + localise ("тактов") + ")");
}

TEST (DescribeResult, ChromaticSlotsUseTheirQualityClampedAndBassesDifferentFromTheRoot)
{
    audiochords::Result result;
    result.key = 2; // D major

    theory::Slot outside;
    outside.chromatic = true;
    // Roots are semitones above the key: 2 + 10 = 12, which wraps to 0, C.
    outside.rootSemi = 10; // C
    outside.quality = 40;  // beyond the table: the last row

    theory::Slot ownBass = diatonic (0);
    ownBass.bassSemi = 0; // D over D: no slash

    theory::Slot slash = diatonic (0);
    slash.bassSemi = 4; // D over F sharp

    const auto text = audiochords::describeResult (result, chainOf ({ outside, ownBass, slash }));
    // Quality rows run 0..26, so 40 must read as 26. The expected symbol comes from chordSymbol,
    // which leaves the test to pin the clamping and not the spelling.
    theory::Chord last = theory::qualityChord (0, 26);
    last.quality = 26;
    EXPECT_EQ (text.upToFirstOccurrenceOf ("  ", false, false), theory::chordSymbol (last, 2, 0));
    // The bracket right after D/F# shows that the slash chord is last, and the lone D that a bass
    // equal to the root adds nothing.
    EXPECT_TRUE (text.contains ("  D  D/F#  ("));
}

TEST (DescribeResult, TotalBarsRoundHalfToEvenLikeTheResultLength)
{
    struct Row
    {
        double a, b;
        int bars;
    };

    // The sums are 2.5, 3.5, 0.5, 2.75 and 8. Halves go to the even neighbour, giving 2, 4 and 0,
    // where rounding half up would give 3, 4 and 1.
    const Row rows[] = { { 0.5, 2.0, 2 }, { 1.5, 2.0, 4 }, { 0.25, 0.25, 0 }, { 1.75, 1.0, 3 }, { 4.0, 4.0, 8 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.a + row.b);
        const auto chain = chainOf ({ diatonic (0, row.a), diatonic (3, row.b) });
        EXPECT_EQ (audiochords::chainBars (chain), row.bars);
        EXPECT_TRUE (audiochords::describeResult ({}, chain).endsWith ("  (" + juce::String (row.bars) + " "
                                                                       + localise ("тактов") + ")"));
    }
}

TEST (AnalyseSamples, AnalysesSideBySideGiveTheSameResultAsAlone)
{
    auto samples = clicksOverChords (112.0, 16.0);
    audiochords::Hints hints;
    const auto alone = audiochords::analyseSamples (samples, rate, hints);

    // Sized before any thread starts: each thread holds a reference to its own element, and a
    // later growth of the vector would move the elements.
    std::vector<audiochords::Result> results (4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back ([&result, &samples, &hints] { result = audiochords::analyseSamples (samples, rate, hints); });
    for (auto& thread : threads)
        thread.join();

    for (const auto& result : results)
    {
        EXPECT_EQ (result.tempo, alone.tempo);
        EXPECT_EQ (result.key, alone.key);
        EXPECT_EQ (result.mode, alone.mode);
        EXPECT_EQ (result.error, alone.error);
        EXPECT_EQ (result.ok, alone.ok);
        EXPECT_EQ (audiochords::describeResult (result, result.progression),
                   audiochords::describeResult (alone, alone.progression));
        EXPECT_EQ (result.segments.size(), alone.segments.size());
        EXPECT_EQ (result.downbeats, alone.downbeats);
    }

    // Equal failures would satisfy the loop above, so the lone run must also have succeeded and
    // found chords.
    EXPECT_TRUE (alone.ok);
    EXPECT_GT (alone.progression.count, 0);
    EXPECT_EQ (alone.bars, audiochords::chainBars (alone.progression));

    EXPECT_NEAR (alone.tempo, 112.0, 0.02 * 112.0);
}

TEST (AnalyseSamples, AKeyFromTheNameChangesNeitherTheChordsNorIsReCheckedByTheLoop)
{
    const auto samples = clicksOverChords (112.0, 40.0); // C F G Am, a bar each
    audiochords::Hints hints;
    const auto plain = audiochords::analyseSamples (samples, rate, hints);
    ASSERT_TRUE (plain.ok) << plain.error;
    EXPECT_EQ (plain.loopBars, 4);

    hints.name = "demo in Ebm";
    const auto named = audiochords::analyseSamples (samples, rate, hints);
    ASSERT_TRUE (named.ok) << named.error;
    EXPECT_EQ (named.key, 3);
    EXPECT_EQ (named.mode, 1);

    // The decoding kept the audio's scale: the same chords over time, only spelled in the other key.
    ASSERT_EQ (named.segments.size(), plain.segments.size());
    for (size_t i = 0; i < plain.segments.size(); ++i)
    {
        EXPECT_EQ (named.segments[i].root, plain.segments[i].root);
        EXPECT_EQ (named.segments[i].quality, plain.segments[i].quality);
    }
    EXPECT_EQ (named.chordVocabulary, plain.chordVocabulary);
    // rootSemi is relative to the result's key, so it differs between the two runs. Adding the key
    // gives the pitch class that sounds: F is 0 + 5 in C and 3 + 2 in E flat.
    const auto rootOf = [] (const audiochords::Result& result, int i)
    { return theory::pitchClass (result.key + result.progression.slots[(size_t) i].rootSemi); };

    ASSERT_EQ (named.progression.count, plain.progression.count);
    for (int i = 0; i < plain.progression.count; ++i)
        EXPECT_EQ (rootOf (named, i), rootOf (plain, i));
}
