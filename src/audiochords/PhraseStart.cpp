/*
 * Chooses where a repeating chord loop should begin and turns the loop to that point. Entries are
 * first joined into runs of the same chord, treating the loop as a circle; each run is then rated
 * as a possible start from its degree in the key, its length and the chord before it. The best
 * run's first entry becomes the new front, provided the caller allows a turn.
 */
#include "PhraseStart.h"

#include <theory/theory.h>

#include <algorithm>

namespace audiochords
{
namespace
{
    // Fitted in single precision; the ratings add them widened.
    constexpr float tonicRoot = 0.784f;
    constexpr float tonicMatchingMode = 0.505f;
    constexpr float longestRun = -0.282f;
    constexpr float stepMajorSecond = 0.008f;
    constexpr float stepThird = -0.374f;
    constexpr float stepFourth = 0.064f;
    constexpr float stepFifth = 0.275f;
    constexpr float stepSixth = 0.007f;
    constexpr float stepMinorSeventh = -0.279f;
    constexpr float stepSemitone = 0.118f;
    constexpr float stepTritone = -0.017f;
    constexpr float degreeSixth = -0.041f;
    constexpr float degreeFourth = 0.532f;
    constexpr float minorDegreeThird = -0.147f;
    constexpr float degreeSeventh = -0.444f;
    constexpr float afterDegreeSeventh = 0.446f;
    constexpr float afterDegreeFifth = 0.508f;
    constexpr float afterDegreeFourth = -0.624f;

    // Takes the rise from the previous root in semitones, 0..11. A step of 0, where only the mode
    // changes, weighs nothing.
    double stepWeight (int step)
    {
        switch (step)
        {
            case 2: return (double) stepMajorSecond;
            case 3: case 4: return (double) stepThird;
            case 5: return (double) stepFourth;
            case 7: return (double) stepFifth;
            case 8: case 9: return (double) stepSixth;
            case 10: return (double) stepMinorSeventh;
            case 1: case 11: return (double) stepSemitone;
            case 6: return (double) stepTritone;
            default: return 0.0;
        }
    }
} // namespace

std::vector<ChordRun> chordRuns (const Loop& loop)
{
    std::vector<ChordRun> runs;

    for (int i = 0; i < (int) loop.entries.size(); ++i)
    {
        const auto& entry = loop.entries[(size_t) i];
        const auto root = candidateRoot (entry.candidate);
        const auto minor = isMinorCandidate (entry.candidate);

        if (! runs.empty() && runs.back().root == root && runs.back().minor == minor)
            runs.back().length += entry.bars;
        else
            runs.push_back ({ root, minor, entry.bars, i });
    }

    // The loop is circular, so equal chords at both ends are one run. With one-bar entries C C G
    // C, the run of C gets length 3 and first = 3, the entry where it really begins, and G keeps
    // first = 2.
    if (runs.size() >= 2 && runs.front().root == runs.back().root && runs.front().minor == runs.back().minor)
    {
        runs.front().length += runs.back().length;
        runs.front().first = runs.back().first;
        runs.pop_back();
    }

    return runs;
}

std::vector<double> phraseStartRatings (const std::vector<ChordRun>& runs, int key, int mode)
{
    std::vector<double> ratings;
    const auto count = runs.size();
    const bool minorKey = mode == 1;

    double longest = 0.0;
    for (const auto& run : runs)
        longest = std::max (longest, run.length);

    for (size_t b = 0; b < count; ++b)
    {
        const auto& run = runs[b];
        // The run before the first one is the last, as the loop repeats.
        const auto& prev = runs[(b + count - 1) % count];
        const int degree = theory::pitchClass (run.root - key);
        const int prevDegree = theory::pitchClass (prev.root - key);
        double rating = 0.0;

        if (degree == 0)
        {
            rating += (double) tonicRoot;
            if (run.minor == minorKey)
                rating += (double) tonicMatchingMode;
        }

        // Exact equality works because longest is a copy of one of these lengths. Runs that tie
        // for the longest each take the penalty.
        if (run.length == longest)
            rating += (double) longestRun;

        rating += stepWeight (theory::pitchClass (run.root - prev.root));

        if (degree == 8 || degree == 9)
            rating += (double) degreeSixth;
        if (degree == 5)
            rating += (double) degreeFourth;
        if (minorKey && degree == 3)
            rating += (double) minorDegreeThird;
        if (degree == 10)
            rating += (double) degreeSeventh;

        // The chord before counts as well. In C major, a C major run after G gets 0.784 + 0.505
        // for the tonic, 0.064 for the step of 5 and 0.508 for following degree 7: 1.861, or 1.579
        // if it is the longest.
        if (prevDegree == 10)
            rating += (double) afterDegreeSeventh;
        if (prevDegree == 7)
            rating += (double) afterDegreeFifth;
        if (prevDegree == 5)
            rating += (double) afterDegreeFourth;

        ratings.push_back (rating);
    }

    return ratings;
}

bool phraseTurnAllowed (int halfBarCount, bool tempoKnown, bool gridFromStart) noexcept
{
    // Needs at least 33 bars, and no tempo or grid given from outside.
    return halfBarCount >= 66 && ! tempoKnown && ! gridFromStart;
}

void rotateToPhraseStart (Loop& loop, int key, int mode, bool turnAllowed)
{
    const auto runs = chordRuns (loop);
    if (runs.size() < 2)
        return;

    const auto ratings = phraseStartRatings (runs, key, mode);
    size_t best = 0;
    double bestRating = -1.0e30;

    for (size_t b = 0; b < ratings.size(); ++b)
    {
        // On equal ratings the earlier run stays.
        if (ratings[b] > bestRating)
        {
            bestRating = ratings[b];
            best = b;
        }
    }

    // This is an index into the loop's entries, not into the runs; 0 means the loop already starts
    // there.
    const int r = runs[best].first;
    if (! turnAllowed || r < 1)
        return;

    // Must run before the rotation, while the skipped entries are still in front. Skipping three
    // one-bar entries moves the offset by 3 bars, so the chords keep their place in time.
    for (int i = 0; i < r; ++i)
        loop.offset += loop.entries[(size_t) i].bars;

    std::rotate (loop.entries.begin(), loop.entries.begin() + r, loop.entries.end());
}

} // namespace audiochords
