#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The arithmetic of the block's transport: tempo, meter, the bar grid, restarts, the bar snap and where the
    chain stands. All musical time is in quarter notes. Pure functions, allocation-free, for the audio thread. */
namespace transport
{
    inline constexpr double minTempo = 20.0;
    inline constexpr double maxTempo = 400.0;

    /** A jump larger than this between where a block should start and where it starts is a restart. */
    inline constexpr double restartTolerance = 0.02;

    /** Bar and beat length in quarter notes. */
    struct Meter
    {
        double barLength = 4.0;
        double beatLength = 1.0;
    };

    /** The bar grid: bar index at time t is anchorBar + (t - anchorPpq) / barLength. Bar 0 starts the chain. */
    struct BarGrid
    {
        double anchorPpq = 0.0;
        double anchorBar = 0.0;

        double barAt (double ppq, double barLength) const noexcept   { return anchorBar + (ppq - anchorPpq) / barLength; }
        double startOfBar (double bar, double barLength) const noexcept { return anchorPpq + (bar - anchorBar) * barLength; }
    };

    /** The generation window of a block, half-open [start, end). */
    struct Window
    {
        double start = 0.0;
        double end = 0.0;
    };

    /** Where a running chain stands at a block's start. slot is -1 when the chain has no length. */
    struct ChainPlace
    {
        int slot = -1;
        double chainPosition = -1.0;  // bars inside the current pass
        double totalBarPosition = 0.0; // bars since bar 0, over all passes
    };

    /** Rounds halves away from zero. */
    double roundHalfAway (double x) noexcept;

    /** Whole samples in a span of quarter notes, truncated; a rounding error just below a whole sample counts
        as that sample, so that a note on a block boundary lands on the same sample whatever the block size. */
    int samplesIn (double quarters, double quartersPerSample) noexcept;

    /** The tempo in force, clamped to 20..400. */
    double clampTempo (double bpm) noexcept;

    /** The meter of a "timeSig" value: 0 follows the host's numerator and denominator (4/4 when either is
        below 1; compound eighths get dotted-quarter beats), 1.. picks a fixed row, the last row above 6. */
    Meter meterFor (int timeSig, int hostNumerator, int hostDenominator) noexcept;

    /** The host's bar grid while following it: anchored at the host's last bar start when the meter is the
        host's and the host reports one, else at 0. */
    BarGrid hostBarGrid (int timeSig, const juce::AudioPlayHead::PositionInfo& host, double barLength) noexcept;

    /** The bar that holds the end of the first block after the host starts: the chain's slot 0 goes there. */
    double firstBarOfPlayback (double position, const BarGrid& grid, double barLength, double blockLength) noexcept;

    /** True when the block does not continue the previous one: playback starts or the host jumped. */
    bool isRestart (bool wasRunning, double position, double expectedPosition) noexcept;

    /** A restart a little after a bar line still plays that bar's first step: the window starts at the bar line
        when it lies within one block (at least an eighth of a quarter) before the position. */
    Window snapToBar (double position, double blockLength, const BarGrid& grid, double barLength) noexcept;

    /** The start of the next bar after position, for a section switch. */
    double nextBarLine (double position, const BarGrid& grid, double barLength) noexcept;

    /** The playing slot and the chain position at position, for slots of the given lengths in bars. */
    ChainPlace chainPlace (const double* slotBars, int count, const BarGrid& grid, double barLength,
                           double position) noexcept;
}
