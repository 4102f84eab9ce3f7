/*
 * Checks the melody composer: its random generator, the notes of the automatic rhythm, and the
 * notes of a user rhythm with accents and degrees. A test builds a chain with chainOf, fills a
 * melody::Settings, runs both through composed and examines the notes. Chord lengths count in bars
 * and note times in beats, with barLength converting between them. The result depends only on the
 * chain and the settings, seed included; the generator and one composed bar are pinned to exact
 * numbers, so a changed order of random draws shows up there. User rhythms are passed as pointers
 * to vectors that must outlive the call.
 */
#include "ChainSupport.h"

#include <cmath>
#include <limits>

using namespace theorytest;

namespace
{
    /** I V vi IV in C major, one bar each. */
    theory::Progression popChain()
    {
        // Degrees count from zero, so 0, 4, 5, 3 are I, V, vi and IV.
        return chainOf ({ diatonic (0), diatonic (4), diatonic (5), diatonic (3) });
    }

    std::vector<melody::Note> composed (const theory::Progression& chain, const melody::Settings& settings)
    {
        std::vector<melody::Note> notes { { 99.0, 1.0, 1, 1 } };  // compose must clear what was there
        melody::compose (notes, chain, settings);
        return notes;
    }

    // Compares the times with exact equality on purpose: two runs with equal inputs must agree to
    // the last bit, not just closely.
    bool sameNotes (const std::vector<melody::Note>& a, const std::vector<melody::Note>& b)
    {
        if (a.size() != b.size())
            return false;

        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].start != b[i].start || a[i].length != b[i].length || a[i].pitch != b[i].pitch
                || a[i].velocity != b[i].velocity)
                return false;

        return true;
    }

    // The fields not named here, such as range and meter, keep their defaults.
    melody::Settings settingsWith (int rhythmMode, float intensity, float complexity, int seed)
    {
        melody::Settings settings;
        settings.rhythmMode = rhythmMode;
        settings.intensity = intensity;
        settings.complexity = complexity;
        settings.seed = seed;
        return settings;
    }

    /** A sweep of rhythm modes, intensities, complexities and seeds. */
    std::vector<melody::Settings> sweep()
    {
        // Gives 7 modes x 4 levels x 3 seeds = 84 settings. Complexity runs against intensity, so
        // level 0.3 goes with complexity 0.7.
        std::vector<melody::Settings> all;

        for (int mode = 0; mode <= 6; ++mode)
            for (const auto level : { 0.0f, 0.3f, 0.6f, 1.0f })
                for (const auto seed : { 1, 77, 40000 })
                    all.push_back (settingsWith (mode, level, 1.0f - level, seed));

        return all;
    }
}

//==============================================================================
TEST (MelodyRandom, FirstDrawsFollowTheGeneratorDefinition)
{
    // Worked from the definition: state = seed * 7919 + 17; state = state * 25214903917 + 11 (mod 2^64);
    // bits 16..47; float(u) * 2^-32; the integer draw (u * 5) >> 32.
    struct Case { int seed; std::uint64_t start; std::uint32_t bits[4]; float numbers[4]; int fives[4]; };
    // For seed 1 the start is 7919 + 17 = 7936. The first bits, 3053367271, divided by 2^32 give
    // 0.7109, and five times that is 3.55, so the integer draw is 3. Seed -5 gives -39578, which
    // wraps around to 2^64 - 39578.
    const Case cases[] = {
        { 1, 7936u, { 3053367271u, 4128781680u, 2307695136u, 2963723079u },
          { 0.7109174728393555f, 0.9613068699836731f, 0.5373021364212036f, 0.6900455355644226f }, { 3, 4, 2, 3 } },
        { -5, 18446744073709512038ull, { 1952277215u, 3255979044u, 1158553983u, 3856798179u },
          { 0.45454996824264526f, 0.7580916881561279f, 0.269746869802475f, 0.897980809211731f }, { 2, 3, 1, 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seed);
        // Each draw advances the state, so the three kinds of draw need a generator each to start
        // from the same point.
        melody::MelodyRandom bits (c.seed), numbers (c.seed), fives (c.seed);
        EXPECT_EQ (bits.currentState(), c.start);

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (bits.nextBits(), c.bits[i]);
            EXPECT_EQ (numbers.nextFloat(), c.numbers[i]);
            EXPECT_EQ (fives.nextFive(), c.fives[i]);
        }
    }
}

TEST (MelodyCompose, SameInputsGiveSameNotesAndAnotherSeedOthers)
{
    const auto chain = popChain();

    for (const auto& settings : sweep())
    {
        SCOPED_TRACE (testing::Message() << "mode " << settings.rhythmMode << " I " << settings.intensity
                                         << " seed " << settings.seed);
        const auto first = composed (chain, settings);
        EXPECT_FALSE (first.empty());
        EXPECT_TRUE (sameNotes (first, composed (chain, settings)));

        auto other = settings;
        // Neighbouring seeds must already differ, so the seed has to reach the draws without being
        // rounded or grouped.
        other.seed = settings.seed + 1;
        EXPECT_FALSE (sameNotes (first, composed (chain, other)));
    }
}

TEST (MelodyCompose, OneBarWithSeedOneIsPinned)
{
    // Worked out independently from the generator and the draw order: patterns, variation, phrase end, chord change,
    // contour, then leap, candidates, duration and velocity per onset. Any build must give exactly these notes.
    const auto notes = composed (chainOf ({ diatonic (0) }), melody::Settings {});

    // The default settings feed these numbers too, so a changed default breaks the test just as a
    // changed draw does. The second note ends at 2.0 + 1.84 = 3.84, inside the four-beat bar.
    const melody::Note expected[] = { { 0.0, 1.002229113817215, 72, 92 }, { 2.0, 1.84, 79, 77 } };
    // Must stop the test on failure, since the loop indexes expected by the number of composed
    // notes.
    ASSERT_EQ (notes.size(), std::size (expected));

    for (size_t i = 0; i < notes.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_DOUBLE_EQ (notes[i].start, expected[i].start);
        EXPECT_DOUBLE_EQ (notes[i].length, expected[i].length);
        EXPECT_EQ (notes[i].pitch, expected[i].pitch);
        EXPECT_EQ (notes[i].velocity, expected[i].velocity);
    }
}

TEST (MelodyCompose, NotesStayInTimeOrderRangeAndVelocityLimits)
{
    // The lengths are 2 + 1 + 0.5 + 1 = 4.5 bars, so at four beats per bar onsets have to stay
    // below beat 18.
    const auto chain = chainOf ({ diatonic (0, 0, 2.0), chromatic (3, 7), diatonic (5, 3, 0.5), diatonic (4) });

    for (auto settings : sweep())
    {
        // A range of sixteen semitones is more than an octave, so each pitch class still has a
        // place in it.
        settings.lowNote = 55;
        settings.highNote = 70;
        SCOPED_TRACE (testing::Message() << "mode " << settings.rhythmMode << " I " << settings.intensity
                                         << " seed " << settings.seed);

        const auto notes = composed (chain, settings);
        ASSERT_FALSE (notes.empty());

        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto& note = notes[i];
            EXPECT_GE (note.pitch, settings.lowNote);
            EXPECT_LE (note.pitch, settings.highNote);
            EXPECT_GE (note.velocity, 62);
            EXPECT_LE (note.velocity, 107);
            EXPECT_GE (note.length, 0.1);
            EXPECT_GE (note.start, 0.0);
            EXPECT_LT (note.start, 4.5 * 4.0);

            if (i > 0)
            {
                // Strictly later, not just in order: the melody has one voice, so two notes may
                // not share an onset.
                EXPECT_GT (note.start, notes[i - 1].start);
            }
        }
    }
}

TEST (MelodyCompose, GridFollowsRhythmModeAndMeter)
{
    // Lengths and grid count in quarter notes: a 6/8 bar is 3.0 long with beats of 1.5, and a grid
    // of 0.5 means eighths.
    struct Case { int rhythmMode; double barLength, beatLength; float intensity; double grid; };
    const Case cases[] = {
        { 3, 4.0, 1.0, 0.5f, 1.0 / 3.0 },   // triplets in 4/4
        { 3, 3.0, 1.5, 0.5f, 0.5 },         // triplets in 6/8 fall back to the automatic grid
        { 4, 4.0, 1.0, 0.2f, 0.25 },        // dotted figures on sixteenths
        { 5, 4.0, 1.0, 1.0f, 1.0 },         // long notes on whole beats
        { 0, 3.0, 1.5, 1.0f, 0.5 },         // compound meters stay on eighths
        { 1, 4.0, 1.0, 0.6f, 0.5 },         // even eighths up to intensity 0.7
    };

    const auto chain = popChain();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.rhythmMode << " bar " << c.barLength);

        for (const auto seed : { 1, 2, 3, 500 })
        {
            auto settings = settingsWith (c.rhythmMode, c.intensity, 0.5f, seed);
            settings.barLength = c.barLength;
            settings.beatLength = c.beatLength;

            const auto notes = composed (chain, settings);
            ASSERT_FALSE (notes.empty());

            for (const auto& note : notes)
            {
                const auto steps = note.start / c.grid;
                // An onset lies on the grid if it is a whole number of grid steps: 5/3 on the
                // triplet grid is step 5. The tolerance is needed because thirds have no exact
                // binary form.
                EXPECT_NEAR (steps, std::round (steps), 1e-6) << note.start;
            }
        }
    }
}

TEST (MelodyCompose, TripletsUseEveryThirdOfABeatOverManySeeds)
{
    const auto chain = popChain();
    std::array<bool, 12> used {};

    // Each onset is reduced to its place in the four-beat bar and counted in thirds: start 16/3
    // becomes 4/3 and marks step 4. The final remainder keeps an onset that rounds up to step 12
    // inside the array. Many seeds are needed because one melody need not touch all twelve steps.
    for (int seed = 1; seed <= 40; ++seed)
        for (const auto& note : composed (chain, settingsWith (3, 1.0f, 1.0f, seed)))
            used[(size_t) std::lround (std::fmod (note.start, 4.0) * 3.0) % 12] = true;

    for (size_t step = 0; step < used.size(); ++step)
        EXPECT_TRUE (used[step]) << step;
}

TEST (MelodyCompose, PartialLastBarHoldsNoOnsetAtOrBeyondTheEnd)
{
    const auto chain = chainOf ({ diatonic (0, 0, 1.5), diatonic (4) });  // 2.5 bars: 10 beats

    for (const auto& settings : sweep())
    {
        const auto notes = composed (chain, settings);
        ASSERT_FALSE (notes.empty());
        // The third bar spans beats 8 to 12, but the chords end at 10, so a pattern for the full
        // bar has to be cut in the middle. The small margin also rules out an onset that reaches
        // the end through rounding.
        EXPECT_LT (notes.back().start, 10.0 - 1e-6);
    }
}

TEST (MelodyCompose, EmptyOrLengthlessOrDamagedChainGivesNoNotes)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();

    auto damagedCount = popChain();
    damagedCount.count = -3;

    // In order: no slots, a total of zero, a total of 2.0 - 2.5 = -0.5, a NaN length, an infinite
    // length and a negative slot count. NaN needs care in the composer, because each ordered
    // comparison with it is false and a plain check for "zero or less" lets it through.
    const theory::Progression chains[] = {
        theory::Progression {},
        chainOf ({ diatonic (0, 0, 0.0), diatonic (1, 0, 0.0) }),
        chainOf ({ diatonic (0, 0, 2.0), diatonic (1, 0, -2.5) }),
        chainOf ({ diatonic (0, 0, nan), diatonic (1) }),
        chainOf ({ diatonic (0, 0, infinity) }),
        damagedCount,
    };

    for (size_t i = 0; i < std::size (chains); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (composed (chains[i], melody::Settings {}).empty());
    }

    melody::Settings noBar;
    // A bar of zero length leaves the chain without beats, however many bars its chords have.
    noBar.barLength = 0.0;
    EXPECT_TRUE (composed (popChain(), noBar).empty());
}

TEST (MelodyCompose, HugeLengthsStayBounded)
{
    // 32 slots of 8 bars is the longest chain; a damaged one is composed as if it were that long.
    auto huge = chainOf ({ diatonic (0, 0, 1.0e12), diatonic (4, 0, 3.0e300) });
    melody::Settings settings;
    settings.barLength = 1.0e9;

    const auto notes = composed (huge, settings);
    ASSERT_FALSE (notes.empty());
    // The bound is 256 bars of 64 beats, or 16384 beats, so the huge bar length has to be cut as
    // well as the slot lengths.
    EXPECT_LT (notes.back().start, 256.0 * 64.0);

    auto count = huge;
    // Far more than the 32 slots a chain can hold, so the count has to be limited before slots are
    // read.
    count.count = 1000;
    EXPECT_FALSE (composed (count, melody::Settings {}).empty());
}

//==============================================================================
TEST (MelodyUserRhythm, NotesFollowTheProjectedSixteenths)
{
    // One bar of 16 sixteenths, repeated over two bars: a quarter, an accented eighth, a dotted eighth.
    std::vector<int> steps (16, 0);
    std::vector<bool> accents (16, false);
    // A value at index i is the length in sixteenths of a note that starts there; 0 starts none.
    // The accents run parallel by index.
    steps[0] = 4;
    steps[4] = 2;
    accents[4] = true;
    steps[8] = 3;
    steps[15] = 8;      // longer than the gap to the next note

    auto settings = settingsWith (0, 0.5f, 0.5f, 9);
    // The settings only point to the vectors, so both must stay alive and unresized while
    // composing.
    settings.userSteps = &steps;
    settings.userAccents = &accents;

    const auto notes = composed (chainOf ({ diatonic (0), diatonic (3) }), settings);
    ASSERT_EQ (notes.size(), 8u);

    const double starts[] = { 0.0, 1.0, 2.0, 3.75 };
    // Sixteenths divided by four give beats, and each note then sounds for 95 % of that: 4 steps
    // become 1.0 and then 0.95. The last note asks for 8 steps but starts one step before the next
    // bar's first note, so it is cut to 0.25.
    const double lengths[] = { 1.0, 0.5, 0.75, 0.25 };

    for (size_t i = 0; i < notes.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& note = notes[i];
        // The integer division i / 4 is the bar: note 5 is the second note of the second bar, at
        // 1.0 + 4.0 = 5.0.
        EXPECT_DOUBLE_EQ (note.start, starts[i % 4] + (double) (i / 4) * 4.0);
        EXPECT_DOUBLE_EQ (note.length, lengths[i % 4] * 0.95);

        if (i % 4 == 1)
        {
            // An accent adds 18 to the usual range of 62 to 107, giving 80 to 125, still below the
            // MIDI limit of 127.
            EXPECT_GE (note.velocity, 62 + 18);
            EXPECT_LE (note.velocity, 125);
        }
        else
        {
            EXPECT_GE (note.velocity, 62);
            EXPECT_LE (note.velocity, 107);
        }
    }
}

TEST (MelodyUserRhythm, RhythmWithoutNotesGivesNoNotes)
{
    const std::vector<int> silent (32, 0);
    const std::vector<int> empty;

    for (const auto* steps : { &silent, &empty })
    {
        auto settings = melody::Settings {};
        settings.userSteps = steps;
        const auto notes = composed (popChain(), settings);

        // An empty list is no user rhythm at all: the automatic rhythm plays.
        EXPECT_EQ (notes.empty(), ! steps->empty());
    }
}

TEST (MelodyUserRhythm, DegreesCountAllowedStepsFromTheChordRoot)
{
    // C major over C: C, E and G are allowed with D and A; B and F sit a semitone from a chord tone. The range
    // 60..84 has its middle at 72, so the reference is the C at 72.
    const auto chain = chainOf ({ diatonic (0) });
    melody::Settings settings;

    // The last argument is a time in beats; here it falls just inside the first chord.
    const auto context = melody::degreeContext (chain, settings, 1e-6);
    ASSERT_TRUE (context.has_value());
    EXPECT_EQ (context->reference, 72);

    // Indexed by pitch class from C = 0, so the allowed ones are 0, 2, 4, 7 and 9.
    const std::array<bool, 12> allowed { true, false, true, false, true, false,
                                         false, true, false, true, false, false };
    EXPECT_EQ (context->allowed, allowed);

    struct Case { int degree, pitch; };
    // Five pitch classes are allowed, so five degrees make an octave: degree 5 is 84, and 11 is
    // two octaves and one step, 72 + 24 + 2 = 98. Negative degrees walk down through 69, 67, 64
    // and 62. Far degrees stop at the MIDI limits 127 and 0. The two far cases must stay last,
    // because the composed notes below are matched to this table by position.
    const Case cases[] = { { 0, 72 }, { 1, 74 }, { 2, 76 }, { 3, 79 }, { 5, 84 }, { 11, 98 },
                           { -1, 69 }, { -2, 67 }, { -4, 62 }, { 200, 127 }, { -200, 0 } };

    std::vector<int> steps, degrees;

    for (const auto& c : cases)
    {
        EXPECT_EQ (context->pitchOfDegree (c.degree), c.pitch) << c.degree;

        if (c.degree >= -4 && c.degree <= 11)
        {
            // A length of 1 at each index starts a note on each sixteenth, so the nine degrees are
            // played without gaps.
            steps.push_back (1);
            degrees.push_back (c.degree);
        }
    }

    // Composed user notes take the same pitches, above the melody range too.
    settings.userSteps = &steps;
    settings.userDegrees = &degrees;
    const auto notes = composed (chain, settings);
    // The nine-step rhythm repeats to fill the bar's 16 sixteenths: nine notes and then the first
    // seven again.
    ASSERT_EQ (notes.size(), 16u);

    for (size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ (notes[i].pitch, cases[i % degrees.size()].pitch) << i;
}

TEST (MelodyUserRhythm, EmptyChainHasNoDegreeContext)
{
    // An empty optional tells the caller there is no chord to count degrees from, so it has to be
    // tested before use.
    EXPECT_FALSE (melody::degreeContext (theory::Progression {}, melody::Settings {}, 0.0).has_value());
}

TEST (MelodyUserRhythm, RestsTakeTheHarmonyOfTheNearestEarlierChord)
{
    // Rests from slot 0 search backwards from the end of the chain.
    auto rest = diatonic (1);
    // The slot still carries the chord on D, so a D as reference would show that a rest's own
    // harmony had been used.
    rest.rest = true;
    const auto chain = chainOf ({ rest, diatonic (4), rest });

    const melody::Settings settings;
    const auto atFirst = melody::degreeContext (chain, settings, 0.5);
    // Beat 8.5 lies in the third bar, the second rest, whose nearest earlier chord is slot 1.
    const auto atLast = melody::degreeContext (chain, settings, 8.5);
    ASSERT_TRUE (atFirst && atLast);

    // Around the middle of the range, 72, G lies at 67 and 79; the nearer one, five semitones
    // below, is the reference.
    EXPECT_EQ (atFirst->reference, 67);     // G, the chord of slot 1
    EXPECT_EQ (atLast->reference, 67);
}
