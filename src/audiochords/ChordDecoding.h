#pragma once

#include "ChordCandidates.h"

#include <bitset>
#include <functional>
#include <vector>

namespace audiochords
{

/** One bit per candidate number; a clear bit keeps the candidate out of a decoding run. */
using AllowedSet = std::bitset<numCandidates>;

/** What one decoder run reads. Decoder beat b is song beat first + b. */
struct DecodeContext
{
    const AllowedSet& allowed;
    const ScoreContext& score;
    int n = 0;                          // beats to decode
    int candidateCount = numCandidates; // at most numCandidates
    int first = 0;                      // song beat of decoder beat 0
};

/** The cost of changing chord at decoder beat j (j >= 1). */
using ChangePenalty = std::function<float (int)>;

/** 0.12 at every beat. */
ChangePenalty flatPenalty();

/** Cheap on the downbeats of a 4-beat bar starting at decoder beat phase (0.02), dearer in the middle of the bar
    (0.4) and dearest elsewhere (1.0). */
ChangePenalty metricPenalty (int phase);

/** The best candidate per beat under the penalty (exact Viterbi optimum; ties keep staying and the lowest
    candidate). Empty when n is 0. */
std::vector<int> viterbiDecode (const DecodeContext& context, const ChangePenalty& penalty);

/** The decoder beat (0..3) on which the first 4-beat bar starts, rated from where the path changes chord.
    With a trusted tempo, a phase whose beat time falls on a multiple of 4 beats of the tempo grid gains 1. */
int estimateDownbeatPhase (const std::vector<int>& path, int first, const std::vector<double>& beatTimes,
                           bool tempoKnown, double tempo);

/** The few candidates a path uses most, for a restricted last run; empty when no restriction applies. */
std::vector<int> restrictVocabulary (const std::vector<int>& path);

/** The outcome of the decoding runs. */
struct ChordDecoding
{
    std::vector<int> path; // candidate per decoder beat
    int phase = 0;         // downbeat phase 0..3
    int chordVocabulary = 0; // candidates kept by the restriction; 0 when none was applied
};

/** All decoding runs in order: flat, then (from 8 beats) metric with the estimated phase, then restricted to the
    vocabulary of the second path when that restriction applies. */
ChordDecoding decodeChords (const ScoreContext& score, int first, int n, const std::vector<double>& beatTimes,
                            bool tempoKnown, double tempo);

} // namespace audiochords
