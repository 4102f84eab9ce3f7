#pragma once

#include "BeatChroma.h"
#include "ChromaFrames.h"

#include <vector>

namespace audiochords
{

/** Where the beat period comes from, and what the tempo stage decided. */
struct BeatSources
{
    double nameTempo = 0.0;      // tempo the file name gave, 0 for none
    double hintTempo = 0.0;      // the caller's tempo hint, 0 or below for none
    bool gridFromStart = false;  // with a hint: the beats lie on a fixed grid from time 0
    double lag = 0.0;            // the tempo estimate's period in onset frames
    double resultTempo = 120.0;  // the tempo the analysis reports, for the regular fallback grid
};

/** The tracker's period and search window in onset frames. */
struct BeatPeriod
{
    double period = 0.0;
    int longest = 0;  // farthest predecessor searched, round (2 P)
    int shortest = 0; // nearest predecessor searched, max (1, round (P / 2))
};

/** The period the tracker would follow (name tempo, else hint, else the estimate), with its search window. */
BeatPeriod beatPeriod (const BeatSources& sources, double sampleRate);

/** Beat positions in onset frames found by dynamic programming on the onset envelope with a fixed period,
    extended backwards by whole periods to the start; empty when the tracker cannot run. */
std::vector<double> trackedBeatFrames (const std::vector<float>& onset, double period);

/** Beat times in seconds, ascending, at least two: the fixed grid, or the tracked beats, replaced by a regular
    grid at the reported tempo when they number 8 or fewer. */
std::vector<double> trackBeats (const std::vector<float>& onset, double sampleRate, double duration,
                                const BeatSources& sources);

/** Sums the chroma frames over each beat interval and finds the silence and the active range. */
BeatChroma beatChroma (const std::vector<double>& beatTimes, const ChromaFrames& frames);

} // namespace audiochords
