#pragma once

#include "RepeatedParts.h"

#include <vector>

namespace audiochords
{

/** Consecutive loop entries with one root and minor flag. */
struct ChordRun
{
    int root = 0;
    bool minor = false;
    double length = 0.0; // bars
    int first = 0;       // loop entry where the run starts
};

/** The loop's chord runs, the last folded into the first when they hold the same chord (the loop is cyclic). */
std::vector<ChordRun> chordRuns (const Loop& loop);

/** How likely each run is to begin the phrase, in the key (mode 1 = minor). */
std::vector<double> phraseStartRatings (const std::vector<ChordRun>& runs, int key, int mode);

/** Turning a loop to its phrase start is only trusted on songs of at least 33 bars without a tempo hint. */
bool phraseTurnAllowed (int halfBarCount, bool tempoKnown, bool gridFromStart) noexcept;

/** Rates the loop's runs and, when allowed and the best-rated run does not begin the loop, turns the loop so that
    it begins there, adding the bars turned past to its offset. */
void rotateToPhraseStart (Loop& loop, int key, int mode, bool turnAllowed);

} // namespace audiochords
