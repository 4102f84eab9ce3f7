/*
 * Plays grooves through drums::playDrums and checks the time, note and velocity of the hits.
 * Settings name a groove, a complexity and a chain length in bars; play() cuts a stretch of time
 * into blocks, as a host would, and collects the hits in a sink. Times are in quarter notes, so a
 * bar of 4/4 is 4.0 and a sixteenth 0.25. The tests cover block edges, crashes, fills, swing,
 * rolls and humanizing.
 */
#include <engine/engine.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
    struct Hit
    {
        int note, velocity;
        double time;
    };

    struct HitList final : public DrumHitSink
    {
        std::vector<Hit> hits;
        void hit (int note, int velocity, double time) noexcept override { hits.push_back ({ note, velocity, time }); }
    };

    const styles::Groove& grooveNamed (const char* utf8Name)
    {
        return styles::drumGrooves()[(size_t) styles::findGroove (juce::CharPointer_UTF8 (utf8Name))];
    }

    DrumSettings settingsFor (const char* grooveName, float complexity, double chainBars)
    {
        DrumSettings settings;
        settings.groove = &grooveNamed (grooveName);
        settings.complexity = complexity;
        settings.chainBars = chainBars;
        return settings;
    }

    // The end of a block and the start of the next come from the same sum, so blocks meet without
    // gap or overlap. The last one is cut off at the end. The random generator has a fixed seed,
    // so a run can be repeated exactly.
    std::vector<Hit> play (const DrumSettings& settings, double start, double end, double blockLength = 0.37)
    {
        HitList sink;
        juce::Random random (7);
        for (auto t = start; t < end; t += blockLength)
            drums::playDrums (settings, t, juce::jmin (end, t + blockLength), random, sink);
        return sink.hits;
    }

    constexpr int kick = 36, snare = 38, closedHat = 42, crash = 49, highTom = 48, lowTom = 45;

    // Lists a bar once however often the note falls in it. Only the last entry is compared, so the
    // hits have to come bar by bar.
    std::vector<int> barsWithNote (const std::vector<Hit>& hits, int note, double barLength = 4.0)
    {
        std::vector<int> bars;
        for (const auto& hit : hits)
        {
            const auto bar = (int) std::floor (hit.time / barLength);
            if (hit.note == note && (bars.empty() || bars.back() != bar))
                bars.push_back (bar);
        }
        return bars;
    }
}

TEST (Drummer, EveryHitOfABarIsPlayedOnceWhateverTheBlocks)
{
    const auto settings = settingsFor ("Поп", 0.4f, 4.0);

    // 4.0 takes the bar in one block, 0.25 puts an edge on each sixteenth, where a hit could be
    // lost or doubled, 0.37 cuts across the grid, and 0.0107 leaves many blocks without a hit.
    for (auto blockLength : { 4.0, 0.37, 0.25, 0.0107 })
    {
        SCOPED_TRACE (blockLength);
        EXPECT_EQ (play (settings, 0.0, 4.0, blockLength).size(), 12u);
    }
}

TEST (Drummer, CrashReplacesTheHiHatOnTheFirstStepOfEveryRepeat)
{
    struct Case
    {
        float complexity;
        std::vector<int> crashBars;
    };

    // 48 quarters are 12 bars, so a chain of four bars repeats at bars 4 and 8. Bar 0 has no
    // crash, because nothing is repeated yet. A complexity of 0.25 is enough for the crash and 0.2
    // is not.
    const Case cases[] = { { 0.3f, { 4, 8 } }, { 0.25f, { 4, 8 } }, { 0.2f, {} } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.complexity);
        const auto hits = play (settingsFor ("Поп", c.complexity, 4.0), 0.0, 48.0);
        EXPECT_EQ (barsWithNote (hits, crash), c.crashBars);

        for (const auto& hit : hits)
        {
            // Steps are multiples of 0.25, which a double holds exactly, so == is reliable here.
            const auto startsRepeat = hit.time == 16.0 || hit.time == 32.0;
            if (hit.note == closedHat)
            {
                EXPECT_FALSE (startsRepeat && ! c.crashBars.empty()) << hit.time;
            }
            else if (hit.note == crash)
            {
                EXPECT_TRUE (startsRepeat);
                EXPECT_EQ (hit.velocity, 127); // the hi-hat's "X" turned crash
            }
        }
    }
}

TEST (Drummer, CrashOfItsOwnWhenNoCymbalLaneStartsThePattern)
{
    // At 0.3 "Хаус" plays its open hi-hat on the off-beats only: the crash comes on its own at 0.85.
    const auto hits = play (settingsFor ("Хаус", 0.3f, 2.0), 8.0, 8.25);
    int crashes = 0;
    for (const auto& hit : hits)
        if (hit.note == crash)
        {
            ++crashes;
            // 0.85 × 127 = 107.95, rounded to 108.
            EXPECT_EQ (hit.velocity, 108);
        }
    EXPECT_EQ (crashes, 1);
}

TEST (Drummer, FillsEndTheChainFromComplexityHalf)
{
    struct Case
    {
        float complexity;
        double chainBars;
        std::vector<int> fillBars;
    };

    // A short chain fills only the last bar of every second pass; four bars or more fill every pass.
    const Case cases[] = {
        { 0.6f, 2.0, { 3, 7, 11 } },
        { 0.8f, 2.0, { 3, 7, 11 } },
        { 0.6f, 4.0, { 3, 7, 11 } },
        { 0.5f, 1.0, { 1, 3, 5, 7, 9, 11 } },
        { 0.49f, 2.0, {} },
        { 0.3f, 4.0, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.complexity << " over " << c.chainBars << " bars");
        // Bars count from 0. Passes of two bars end in bars 1, 3, 5, 7 and so on, and every second
        // one leaves 3, 7, 11. Passes of four bars end in those same bars, and passes of one bar
        // leave the odd ones.
        const auto hits = play (settingsFor ("Поп", c.complexity, c.chainBars), 0.0, 48.0);
        // The low tom stands for the fill: in the cases without a fill the groove does not play
        // it.
        EXPECT_EQ (barsWithNote (hits, lowTom), c.fillBars);
    }
}

TEST (Drummer, FillRisesFromSnareToTomsWithKicksAtBothEnds)
{
    struct Expected
    {
        double time;
        int note, velocity;
    };

    // One beat at 0.6; two beats at 0.8. Velocity round (127 × (0.55 + 0.4 k / steps)), kicks 0.8.
    const std::vector<Expected> oneBeat {
        { 15.0, snare, 70 }, { 15.0, kick, 102 }, { 15.25, snare, 83 }, { 15.5, highTom, 95 },
        { 15.75, lowTom, 108 }, { 15.75, kick, 102 },
    };
    // Two beats are 8 steps: k = 1 gives 127 × (0.55 + 0.05) = 76.2, so 76, and k = 7 gives 127 ×
    // 0.9 = 114.3, so 114. The kicks are 127 × 0.8 = 101.6, so 102.
    const std::vector<Expected> twoBeats {
        { 14.0, snare, 70 }, { 14.0, kick, 102 }, { 14.25, snare, 76 }, { 14.5, snare, 83 }, { 14.75, snare, 89 },
        { 15.0, highTom, 95 }, { 15.25, highTom, 102 }, { 15.5, lowTom, 108 }, { 15.75, lowTom, 114 },
        { 15.75, kick, 102 },
    };

    const std::pair<float, const std::vector<Expected>*> cases[] = { { 0.6f, &oneBeat }, { 0.8f, &twoBeats } };

    for (const auto& [complexity, expected] : cases)
    {
        SCOPED_TRACE (complexity);
        const auto fillStart = expected->front().time;
        std::vector<Expected> inFill;
        // The stretch is bar 3, where the second pass through two bars ends. Hits before the fill
        // are skipped, with a little room for rounding.
        for (const auto& hit : play (settingsFor ("Поп", complexity, 2.0), 12.0, 16.0))
            if (hit.time >= fillStart - 1.0e-9)
                inFill.push_back ({ hit.time, hit.note, hit.velocity });

        // The exact count also shows that the groove is silent under the fill, since a hit of its
        // own would be one too many.
        ASSERT_EQ (inFill.size(), expected->size());
        for (size_t i = 0; i < inFill.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_NEAR (inFill[i].time, (*expected)[i].time, 1.0e-9);
            EXPECT_EQ (inFill[i].note, (*expected)[i].note);
            EXPECT_EQ (inFill[i].velocity, (*expected)[i].velocity);
        }
    }
}

TEST (Drummer, SwungGrooveDelaysOddSixteenthsEvenWithoutSwing)
{
    // "Boom bap" swings by 0.55: the kick on step 9 comes 0.55 × 0.25 / 3 late; "Джаз-свинг" (12 steps in four
    // beats) never swings.
    auto settings = settingsFor ("Boom bap", 0.5f, 4.0);
    std::vector<double> kicks;
    for (const auto& hit : play (settings, 0.0, 4.0))
        if (hit.note == kick)
            kicks.push_back (hit.time);

    ASSERT_EQ (kicks.size(), 4u);
    EXPECT_DOUBLE_EQ (kicks[0], 0.0);
    EXPECT_DOUBLE_EQ (kicks[1], 1.5);
    // Step 9 lies at 9 × 0.25 = 2.25 and is delayed by 0.0458 to about 2.2958. The other kicks are
    // on even steps and stay on the grid.
    EXPECT_NEAR (kicks[2], 2.25 + 0.55 * 0.25 / 3.0, 1.0e-9);
    EXPECT_DOUBLE_EQ (kicks[3], 2.5);

    settings = settingsFor ("Джаз-свинг", 0.4f, 4.0);
    settings.swing = 1.0f;
    for (const auto& hit : play (settings, 0.0, 4.0))
    {
        // Twelve steps in four beats are three to a beat, so a hit on the grid gives a whole
        // number here, even with swing at 1.
        const auto steps = hit.time * 3.0;
        EXPECT_NEAR (steps, std::round (steps), 1.0e-9) << hit.note;
    }
}

TEST (Drummer, RollStrikesThreeTimesWithinItsStep)
{
    // A groove of our own: one snare roll on step 1 of 16.
    styles::Groove groove { "roll", "", 4.0, 16, false, { { 1, 0.0f, 2.0f, ".r.............." } } };
    DrumSettings settings;
    // The settings keep a pointer, so the groove has to live until play() has returned.
    settings.groove = &groove;
    settings.chainBars = 4.0;

    // Blocks of 0.1 are shorter than the step of 0.25, so the three strikes, near 0.25, 0.333 and
    // 0.417, fall into three different blocks.
    const auto hits = play (settings, 0.0, 4.0, 0.1);
    ASSERT_EQ (hits.size(), 3u);

    const double times[] = { 0.25, 0.25 + 0.25 / 3.0, 0.25 + 0.5 / 3.0 };
    const int velocities[] = { 91, 73, 73 }; // 0.72 × 127, then × 0.8
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (hits[i].time, times[i], 1.0e-9);
        EXPECT_EQ (hits[i].velocity, velocities[i]);
    }
}

TEST (Drummer, HumanizeStaysWithinItsRanges)
{
    auto settings = settingsFor ("Поп", 0.4f, 4.0);
    settings.humanize = 1.0f;
    settings.humanizeVel = 1.0f;

    const auto hits = play (settings, 0.0, 64.0, 4.0);
    auto moved = false;
    for (const auto& hit : hits)
    {
        // The allowed shift of 0.03 is far below half a sixteenth, 0.125, so rounding finds the
        // step the hit belongs to.
        const auto grid = std::round (hit.time * 4.0) / 4.0;
        EXPECT_LE (std::abs (hit.time - grid), 0.03 + 1.0e-9);
        moved = moved || std::abs (hit.time - grid) > 1.0e-6;
        EXPECT_GE (hit.velocity, 1);
        EXPECT_LE (hit.velocity, 127);
    }
    // Without this check, humanizing that did nothing would pass the ranges above.
    EXPECT_TRUE (moved);
}

TEST (Drummer, EmptyChainPlaysNothing)
{
    // A chain of zero bars has no length to repeat over, so two bars of playback must stay silent
    // even though a groove is set.
    EXPECT_TRUE (play (settingsFor ("Поп", 0.4f, 0.0), 0.0, 8.0).empty());
}
