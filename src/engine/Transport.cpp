/*
 * Turns the host's tempo, meter and position into the values a block is generated from. meterFor
 * gives the bar length and hostBarGrid fixes where the bars fall; the bar functions then work on
 * that pair, so both must describe the same meter and the bar length must be above 0. Small
 * tolerances move positions that rounding left just short of a boundary onto it. Nothing is kept
 * between calls.
 */
#include "Transport.h"

#include <cmath>

namespace transport
{
    namespace
    {
        // The fixed meters of "timeSig" 1..6.
        constexpr Meter fixedMeters[] = { { 4.0, 1.0 }, { 3.0, 1.0 }, { 2.0, 1.0 },
                                          { 5.0, 1.0 }, { 3.0, 1.5 }, { 6.0, 1.5 } };
        constexpr int numFixedMeters = (int) std::size (fixedMeters);
    }

    double roundHalfAway (double x) noexcept
    {
        return std::round (x);
    }

    int samplesIn (double quarters, double quartersPerSample) noexcept
    {
        if (quartersPerSample <= 0.0)
            return 0;

        // At 1/24000 quarter per sample, 0.25 quarters may come out as 5999.9999999; the nudge
        // makes that 6000 before truncation.
        const auto samples = quarters / quartersPerSample + 1.0e-6;
        // The limit keeps the value inside the range of int, where the cast is defined.
        return (int) juce::jlimit (-1.0e9, 1.0e9, samples);
    }

    double clampTempo (double bpm) noexcept
    {
        // jlimit would let a NaN through. An infinite tempo also gives 120, not the upper limit.
        if (! std::isfinite (bpm))
            return 120.0;

        return juce::jlimit (minTempo, maxTempo, bpm);
    }

    Meter meterFor (int timeSig, int hostNumerator, int hostDenominator) noexcept
    {
        if (timeSig >= 1)
            return fixedMeters[juce::jmin (timeSig - 1, numFixedMeters - 1)];

        if (hostNumerator < 1 || hostDenominator < 1)
            return {};

        const auto barLength = hostNumerator * 4.0 / hostDenominator;
        // 6/8 gives a bar of 3 quarters with beats of 1.5; 7/8 gives a bar of 3.5 with beats of
        // 0.5.
        const auto compound = hostDenominator == 8 && hostNumerator % 3 == 0;
        return { barLength, compound ? 1.5 : 4.0 / hostDenominator };
    }

    BarGrid hostBarGrid (int timeSig, const juce::AudioPlayHead::PositionInfo& host, double barLength) noexcept
    {
        if (timeSig != 0)
            return {};

        const auto lastBarStart = host.getPpqPositionOfLastBarStart();
        if (! lastBarStart.hasValue())
            return {};

        BarGrid grid;
        grid.anchorPpq = *lastBarStart;

        // Without a bar count the index is estimated from the position: a bar start at 12 with
        // 4-quarter bars is bar 3.
        if (const auto barCount = host.getBarCount())
            grid.anchorBar = (double) *barCount;
        else
            grid.anchorBar = roundHalfAway (grid.anchorPpq / barLength);

        return grid;
    }

    double firstBarOfPlayback (double position, const BarGrid& grid, double barLength, double blockLength) noexcept
    {
        // At 3.95 with 4-quarter bars and a block of 0.02, the 0.125 minimum reaches 4.075, so
        // slot 0 goes to bar 1 and not to the bar that is about to end.
        return std::floor (grid.barAt (position, barLength) + juce::jmax (blockLength, 0.125) / barLength);
    }

    bool isRestart (bool wasRunning, double position, double expectedPosition) noexcept
    {
        return ! wasRunning || std::abs (position - expectedPosition) > restartTolerance;
    }

    Window snapToBar (double position, double blockLength, const BarGrid& grid, double barLength) noexcept
    {
        Window window { position, position + blockLength };

        const auto nearestBar = roundHalfAway (grid.barAt (position, barLength));
        const auto barLine = grid.startOfBar (nearestBar, barLength);
        const auto distance = std::abs (position - barLine);

        // Position 4.1 with a block of 0.05 and a bar line at 4 gives the window [4, 4.15). The
        // distance is absolute, so a line just ahead counts too.
        if (distance > 1.0e-9 && distance <= juce::jmax (blockLength, 0.125))
        {
            window.start = barLine;
            // When the line lies past the block's end, this gives an empty window instead of a
            // reversed one.
            window.end = juce::jmax (window.end, barLine);
        }

        return window;
    }

    double nextBarLine (double position, const BarGrid& grid, double barLength) noexcept
    {
        // A position a rounding error below a bar line counts as on it, and a position on a line
        // gives the following one: 8 with 4-quarter bars yields 12.
        const auto bar = std::floor (grid.barAt (position, barLength) + 1.0e-6);
        return grid.startOfBar (bar + 1.0, barLength);
    }

    ChainPlace chainPlace (const double* slotBars, int count, const BarGrid& grid, double barLength,
                           double position) noexcept
    {
        ChainPlace place;
        place.totalBarPosition = grid.barAt (position, barLength);

        double totalBars = 0.0;
        for (int i = 0; i < count; ++i)
            totalBars += slotBars[i];

        if (count <= 0 || totalBars <= 0.0)
            return place;

        const auto b = grid.barAt (position + 1.0e-7, barLength);
        // floor, unlike fmod, keeps the remainder from going negative before bar 0. With slots of
        // 2 and 4 bars, bar 8 leaves 2 and bar -1 leaves 5, both in slot 1.
        const auto r = b - totalBars * std::floor (b / totalBars);

        // The last slot stands if rounding leaves the remainder at the very end of the pass and no
        // sum exceeds it.
        place.slot = count - 1;
        double cumulative = 0.0;
        for (int i = 0; i < count; ++i)
        {
            cumulative += slotBars[i];
            if (cumulative - 1.0e-9 > r)
            {
                place.slot = i;
                break;
            }
        }

        // The position is taken without the nudge here, so right before a boundary slot may
        // already be the next one while chainPosition still shows the end of the last.
        const auto bars = place.totalBarPosition;
        place.chainPosition = bars - totalBars * std::floor (bars / totalBars);
        return place;
    }
}
