#pragma once

#include "ChordCandidates.h"
#include "Segment.h"

#include <vector>

namespace audiochords
{

/** One chord of the bar grid: a whole or a half 4-beat bar. */
struct BarEntry
{
    int candidate = 0; // candidate number
    double bars = 1.0; // 1.0 or 0.5
    int fromBeat = 0;  // first decoder beat covered
    int toBeat = 0;    // one past the last decoder beat covered (may pass n in the last bar)
    int quality = -1;  // row of theory::qualities once the sevenths are decided; -1 before
};

/** One half bar of the song for the repeated-part search. */
struct HalfBar
{
    int candidate = 0;
    int quality = 0;
};

/** The most frequent candidate of a beat range and how often it occurs. */
struct MajorityChord
{
    int candidate = 0;
    int count = 0;
};

/** The most frequent candidate on decoder beats [from, min (to, n)), the lowest number among equal counts; an
    empty range gives the candidate of beat min (n - 1, from) with count 0. */
MajorityChord majorityChord (const std::vector<int>& path, int n, int from, int to);

/** What the grid stage hands on. */
struct BarGrid
{
    int phase = 0;                  // the phase in force (0 when fewer than 4 beats were decoded)
    std::vector<double> downbeats;  // seconds
    double startTime = 0.0;         // seconds; provisional start of the first bar
    int gridBars = 0;               // 4-beat bars laid
    std::vector<BarEntry> entries;  // at most 513
    std::vector<Segment> segments;
    std::vector<HalfBar> halfBars;  // two per bar

    /** Bars of the song for the part search. */
    int barCount() const noexcept { return (int) halfBars.size() / 2; }
};

/** Lays 4-beat bars over the decoded path from the phase on, one chord per bar or per half bar, decides the
    sevenths from the summed treble chroma and derives the downbeats, the segments and the half-bar sequence.
    treble is indexed by song beat; decoder beat b is song beat first + b; beatTimes holds every beat of the
    song. */
BarGrid layBarGrid (const std::vector<int>& path, int phase, int n, const std::vector<BeatChromaValues>& treble,
                    int first, const std::vector<double>& beatTimes);

} // namespace audiochords
