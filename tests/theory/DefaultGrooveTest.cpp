/*
 * Checks the built-in groove for each fixed meter and the look-up that finds it. The first test
 * compares every entry with a literal row and with theory::timeSignatures at the same index, so
 * all three must keep the same order. The second relies on that order to check that a look-up
 * returns the stored entry itself, and entry 0 when nothing matches.
 */
#include <theory/theory.h>

#include <gtest/gtest.h>

TEST (DefaultGrooves, BuildOneGroovePerFixedMeter)
{
    // Each character is one step of the bar, so 4/4 has 16. 3/4 and 6/8 both have 12 steps and
    // differ in the hats: every second step in 3/4, every third in 6/8.
    const struct { const char* meter; const char* kick; const char* snare; const char* hats; } rows[] = {
        { "4/4", "X.......x.......", "....x.......x...", "x.o.x.o.x.o.x.o." },
        { "3/4", "X...........", "....x...x...", "x.o.x.o.x.o." },
        { "2/4", "X.......", "....x...", "x.o.x.o." },
        { "5/4", "X...........x.......", "....x...x.......x...", "x.o.x.o.x.o.x.o.x.o." },
        { "6/8", "X...........", "......x.....", "x..o..x..o.." },
        { "12/8", "X...........x...........", "......x...........x.....", "x..o..x..o..x..o..x..o.." },
    };

    const auto& defaults = styles::defaultGrooves();
    // Equal sizes are required before the loop, which uses one index for both tables.
    ASSERT_EQ (defaults.size(), std::size (rows));

    for (size_t i = 0; i < defaults.size(); ++i)
    {
        const auto& entry = *defaults[i];
        const auto& meter = theory::timeSignatures[i];
        SCOPED_TRACE (rows[i].meter);
        ASSERT_STREQ (meter.name, rows[i].meter);

        EXPECT_EQ (entry.beats, meter.beats);
        EXPECT_EQ (entry.beatUnit, meter.beatUnit);
        EXPECT_EQ (entry.kick, rows[i].kick);
        EXPECT_EQ (entry.snare, rows[i].snare);
        EXPECT_EQ (entry.hats, rows[i].hats);

        const auto& groove = entry.groove;
        EXPECT_STREQ (groove.name, "meter");
        EXPECT_STREQ (groove.category, "");
        EXPECT_EQ (groove.beats, meter.beats);
        EXPECT_EQ (groove.stepsPerBar, (int) entry.kick.size());
        EXPECT_FALSE (groove.swung);
        ASSERT_EQ (groove.lanes.size(), 3u);
        EXPECT_EQ (groove.lanes[0].piece, 0);
        EXPECT_EQ (groove.lanes[1].piece, 1);
        EXPECT_EQ (groove.lanes[2].piece, 4);
        // EXPECT_EQ on C strings compares addresses, so each lane must point into its own entry's
        // string.
        EXPECT_EQ (groove.lanes[0].pattern, entry.kick.c_str());
        EXPECT_EQ (groove.lanes[1].pattern, entry.snare.c_str());
        EXPECT_EQ (groove.lanes[2].pattern, entry.hats.c_str());

        for (const auto& lane : groove.lanes)
        {
            EXPECT_TRUE (styles::lanePlays (lane, 0.0f));
            EXPECT_TRUE (styles::lanePlays (lane, 1.0f));
        }
    }
}

TEST (DefaultGrooves, MeterLookUpFallsBackToFourFour)
{
    const auto& defaults = styles::defaultGrooves();

    for (size_t i = 0; i < defaults.size(); ++i)
    {
        const auto& meter = theory::timeSignatures[i];
        SCOPED_TRACE (meter.name);
        EXPECT_EQ (&styles::defaultGrooveFor (meter.beats, meter.beatUnit), defaults[i].get());
        // The look-up tolerates small rounding errors: both values are off by 5.0e-7 and still
        // find the same entry.
        EXPECT_EQ (&styles::defaultGrooveFor (meter.beats + 5.0e-7, meter.beatUnit - 5.0e-7), defaults[i].get());
    }

    // These pairs match no meter, so the first entry, 4/4, is returned. The beat count and the
    // beat unit must both fit.
    EXPECT_EQ (&styles::defaultGrooveFor (3.5, 0.5), defaults[0].get());
    EXPECT_EQ (&styles::defaultGrooveFor (4.5, 1.5), defaults[0].get());
    EXPECT_EQ (&styles::defaultGrooveFor (3.0, 0.5), defaults[0].get());
}
