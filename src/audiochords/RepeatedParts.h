#pragma once

#include "BarGrid.h"

#include <span>
#include <string>
#include <vector>

namespace audiochords
{

/** One repeated part of the song: a loop of bars. */
struct Loop
{
    std::vector<BarEntry> entries; // the loop's chords in order; fromBeat and toBeat are 0
    int bars = 0;                  // loop length in bars
    int fromBar = 0;               // earliest bar at which an accepted occurrence starts
    double covers = 0.0;           // bars covered by the accepted occurrences / bar count
    double offset = 0.0;           // bars by which the phrase start turned the loop
};

/** A range [start, end) of bars. */
struct Run
{
    int start = 0;
    int end = 0;

    int length() const noexcept { return end - start; }
};

/** What the part searches of one analysis read and share: the half-bar sequence and the bars taken so far. */
struct PartSearchContext
{
    const std::vector<HalfBar>& halfBars; // bar k is half-bars 2k and 2k + 1
    std::vector<bool>& used;              // one per bar, grows over the searches of an analysis
    int longestPeriod = 16;

    int barCount() const noexcept { return (int) halfBars.size() / 2; }
};

/** Votes per loop position (two per bar): per candidate and per candidate and quality. */
struct VoteTables
{
    static constexpr int numQualitySlots = 27;

    explicit VoteTables (int period);

    int period = 1;
    std::vector<std::array<int, numCandidates>> candidateVotes;
    std::vector<std::array<int, numCandidates * numQualitySlots>> qualityVotes;
};

/** The regions in which bars repeat at the period, disjoint and ascending. A region spans at least two periods
    (before it is cut back to the end of the run before it), avoids used bars and is not a single held chord. */
std::vector<Run> periodicRuns (const PartSearchContext& context, int period);

/** Adds the bars of the run to the votes, bar k at loop bar (k - run.start + shift) mod period. */
void voteOccurrence (VoteTables& votes, const PartSearchContext& context, Run run, int shift);

/** Folds a voted loop of 2 * bars half-bars onto its first half while both halves hold the same candidates
    (keeping the larger quality of each pair); returns the bars left. */
int halveRepeats (std::vector<HalfBar>& halves, int bars);

/** Finds the loop that repeats most among the free bars; the bars of its occurrences become used (also when the
    search then fails on coverage). On false the loop must not be used. */
bool findRepeatedParts (PartSearchContext& context, double threshold, Loop& loop);

/** The loop as roots and minor flags, one value per half bar, for comparing loops. */
std::vector<int> loopSignature (const Loop& loop);

/** The two signatures match at their best cyclic shift in all but at most 30 % of the longer one's places. */
bool duplicatesLoop (const std::vector<int>& a, const std::vector<int>& b);

/** The loops found in a song, with the key check from the first. */
struct RepeatedParts
{
    std::vector<Loop> loops; // in the order found; one loop when fallback
    bool fallback = false;   // no loop repeated: the first up to 16 bars of the grid stand in
    int loopBars = 0;        // bars of the first loop; 0 for the fallback
    double loopCoverage = 0.0;
    int key = 0;             // the key after the check from the first loop (unchanged for the fallback)
    int mode = 0;
};

/** Searches the song's half-bar sequence for up to three different loops (further ones only from 33 bars on
    and when tempoHinted, the hints' tempoKnown or gridFromStart, is false), prints the trace when QV_AC_LOOP is
    set, falls back to the grid's first bars, and re-checks the key from the first loop unless the key came from
    the file name. keyScores holds the key estimator's 24 scores (tonic + 12 * mode); missing ones count as 0. */
RepeatedParts searchRepeatedParts (const BarGrid& grid, bool tempoHinted, bool keyFromName, int key, int mode,
                                   std::span<const double> keyScores);

/** The trace text: the half-bar chords, a newline and one line per loop. */
std::string loopTrace (const std::vector<HalfBar>& halfBars, const std::vector<Loop>& loops);

} // namespace audiochords
