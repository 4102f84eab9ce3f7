/*
 * Checks the arithmetic that places playback on bars and in the chord chain, using tables of
 * positions with expected results. Positions and lengths are in quarter notes, and a BarGrid says
 * which position counts as which bar. The functions under test are called directly, without a
 * processor, so each case depends on its arguments alone.
 */
#include <engine/engine.h>

#include <gtest/gtest.h>

TEST (TransportMath, TempoIsClampedToTwentyToFourHundred)
{
    struct Case { double in, out; };
    // Both limits belong to the range, and a value between them passes through unchanged.
    const Case cases[] = { { 10.0, 20.0 }, { 500.0, 400.0 }, { 20.0, 20.0 }, { 400.0, 400.0 }, { 133.5, 133.5 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        EXPECT_DOUBLE_EQ (transport::clampTempo (c.in), c.out);
    }
}

TEST (TransportMath, MeterFollowsTheHostOnlyOnAutomatic)
{
    struct Case { int timeSig, numerator, denominator; double bar, beat; };
    // Time signature 0 follows the host: the bar is numerator * 4 / denominator, so 9/8 gives 4.5.
    // The 6/8, 9/8 and 12/8 beats are dotted quarters of 1.5, while 7/8 counts in eighths. A zero
    // or negative host value falls back to 4/4. Other settings ignore the host, and 9 gives the
    // same meter as 6.
    const Case cases[] = {
        { 0, 4, 4, 4.0, 1.0 },  { 0, 3, 4, 3.0, 1.0 },  { 0, 9, 8, 4.5, 1.5 },  { 0, 7, 8, 3.5, 0.5 },
        { 0, 6, 8, 3.0, 1.5 },  { 0, 12, 8, 6.0, 1.5 }, { 0, 5, 16, 1.25, 0.25 }, { 0, 0, 4, 4.0, 1.0 },
        { 0, 4, 0, 4.0, 1.0 },  { 0, -3, 4, 4.0, 1.0 }, { 1, 9, 8, 4.0, 1.0 },  { 2, 4, 4, 3.0, 1.0 },
        { 3, 4, 4, 2.0, 1.0 },  { 4, 4, 4, 5.0, 1.0 },  { 5, 4, 4, 3.0, 1.5 },  { 6, 4, 4, 6.0, 1.5 },
        { 9, 4, 4, 6.0, 1.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.timeSig) + " " + juce::String (c.numerator) + "/" + juce::String (c.denominator));
        const auto meter = transport::meterFor (c.timeSig, c.numerator, c.denominator);
        EXPECT_DOUBLE_EQ (meter.barLength, c.bar);
        EXPECT_DOUBLE_EQ (meter.beatLength, c.beat);
    }
}

TEST (TransportMath, RestartOnStartOrJumpButNotOnExactContinuation)
{
    struct Case { bool wasRunning; double position, expected; bool restart; };
    // A start counts as a restart even when the position matches the expected one. While running,
    // a small drift is accepted: 0.019 continues, 0.03 restarts.
    const Case cases[] = {
        { false, 8.0, 8.0, true },    // playback starts
        { true, 8.0, 8.0, false },    // exact continuation
        { true, 8.019, 8.0, false },  // within the tolerance
        { true, 8.03, 8.0, true },    // jump forward
        { true, 0.0, 16.0, true },    // loop back
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        EXPECT_EQ (transport::isRestart (c.wasRunning, c.position, c.expected), c.restart);
    }
}

TEST (TransportMath, BarSnapStartsTheWindowAtABarLineJustBehind)
{
    const transport::BarGrid grid;
    struct Case { double position, blockLength, start, end; };
    // The end is the unsnapped position plus the block length, so snapping back lengthens the
    // window: 4.03 + 0.05 = 4.08. It never falls before the start: for 3.9 the sum is 3.95, which
    // is raised to 4.0 and leaves an empty window.
    const Case cases[] = {
        { 4.03, 0.05, 4.0, 4.08 },     // 0.03 past a bar line with 0.05-quarter blocks
        { 4.0, 0.05, 4.0, 4.05 },      // exactly on the line: no snap
        { 4.13, 0.05, 4.13, 4.18 },    // further back than an eighth: no snap
        { 4.1, 0.05, 4.0, 4.15 },      // an eighth is the least reach
        { 4.1, 0.2, 4.0, 4.3 },        // within one long block
        { 3.96, 0.05, 4.0, 4.01 },     // a line just ahead moves the start forward
        { 3.9, 0.05, 4.0, 4.0 },       // ... and the end at least to it
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        const auto window = transport::snapToBar (c.position, c.blockLength, grid, 4.0);
        EXPECT_NEAR (window.start, c.start, 1.0e-12);
        EXPECT_NEAR (window.end, c.end, 1.0e-12);
    }
}

TEST (TransportMath, HostGridAnchorsAtTheLastBarStartOnlyForTheHostMeter)
{
    juce::AudioPlayHead::PositionInfo host;
    host.setPpqPositionOfLastBarStart (13.5);

    // Without a bar count from the host, the bar number comes from the position, 13.5 / 4.5 = 3. A
    // count from the host takes precedence, as the next check shows.
    auto grid = transport::hostBarGrid (0, host, 4.5);
    EXPECT_DOUBLE_EQ (grid.anchorPpq, 13.5);
    EXPECT_DOUBLE_EQ (grid.anchorBar, 3.0);

    host.setBarCount (7);
    grid = transport::hostBarGrid (0, host, 4.5);
    EXPECT_DOUBLE_EQ (grid.anchorBar, 7.0);

    // A meter chosen by the user need not share the host's bar lines, so the grid is anchored at
    // zero again. The same happens when the host reports no bar start.
    grid = transport::hostBarGrid (1, host, 4.0);
    EXPECT_DOUBLE_EQ (grid.anchorPpq, 0.0);
    EXPECT_DOUBLE_EQ (grid.anchorBar, 0.0);

    grid = transport::hostBarGrid (0, {}, 4.0);
    EXPECT_DOUBLE_EQ (grid.anchorPpq, 0.0);
}

TEST (TransportMath, FirstBarOfPlaybackIsTheBarHoldingTheFirstBlockEnd)
{
    const transport::BarGrid grid;
    EXPECT_DOUBLE_EQ (transport::firstBarOfPlayback (64.0, grid, 4.0, 0.05), 16.0);
    // The end of the block decides: 63.97 + 0.05 = 64.02 already lies in bar 16, while 63.0 + 0.05
    // is still in bar 15.
    EXPECT_DOUBLE_EQ (transport::firstBarOfPlayback (63.97, grid, 4.0, 0.05), 16.0);
    EXPECT_DOUBLE_EQ (transport::firstBarOfPlayback (63.0, grid, 4.0, 0.05), 15.0);
}

TEST (TransportMath, ChainPlaceWalksTheSlotLengths)
{
    const transport::BarGrid grid;
    // A pass lasts 4 bars of 4 quarters, 16 in all. Position 68 is bar 17, and 17 modulo 4 is 1.0,
    // where slot 1 begins. The total bar position does not wrap and stays at 17.
    const double bars[] = { 1.0, 2.0, 0.5, 0.5 }; // 4 bars per pass
    struct Case { double position; int slot; double chainPosition; };
    const Case cases[] = {
        { 0.0, 0, 0.0 }, { 3.99, 0, 0.9975 }, { 4.0, 1, 1.0 }, { 11.9, 1, 2.975 },
        { 12.0, 2, 3.0 }, { 14.0, 3, 3.5 }, { 16.0, 0, 0.0 }, { 68.0, 1, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        const auto place = transport::chainPlace (bars, 4, grid, 4.0, c.position);
        EXPECT_EQ (place.slot, c.slot);
        EXPECT_NEAR (place.chainPosition, c.chainPosition, 1.0e-9);
        EXPECT_NEAR (place.totalBarPosition, c.position / 4.0, 1.0e-12);
    }

    // An empty chain and a chain of zero length have no slot to stand on, and both report -1.
    EXPECT_EQ (transport::chainPlace (bars, 0, grid, 4.0, 1.0).slot, -1);
    const double empty[] = { 0.0 };
    EXPECT_EQ (transport::chainPlace (empty, 1, grid, 4.0, 1.0).slot, -1);
}

TEST (TransportMath, NextBarLineIsStrictlyAhead)
{
    transport::BarGrid grid;
    // With the anchor at 1.0 the lines fall on 1, 5 and 9. A position exactly on a line gets the
    // following one, so the result always lies ahead.
    grid.anchorPpq = 1.0;
    EXPECT_DOUBLE_EQ (transport::nextBarLine (1.0, grid, 4.0), 5.0);
    EXPECT_DOUBLE_EQ (transport::nextBarLine (4.9, grid, 4.0), 5.0);
    EXPECT_DOUBLE_EQ (transport::nextBarLine (5.0, grid, 4.0), 9.0);
}
