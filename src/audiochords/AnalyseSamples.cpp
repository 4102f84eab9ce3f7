#include "AnalyseSamples.h"

#include "BeatTracking.h"
#include "KeyEstimation.h"
#include "SpectralFrontEnd.h"
#include "TempoEstimation.h"

#include <cmath>

namespace audiochords
{

Result analyseSamples (std::vector<float> samples, double sampleRate, const Hints& hints, int unused)
{
    juce::ignoreUnused (unused);

    Result result;

    // A rate that is not a positive number cannot place a single frame in time; the jobs never pass one, but the
    // record must not pretend to have analysed it.
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
    {
        result.error = errors::format;
        return result;
    }

    if ((double) samples.size() < 0.3 * sampleRate)
    {
        result.error = errors::tooShort;
        return result;
    }

    const auto front = runFrontEnd (samples, sampleRate);
    const double duration = (double) front.sampleCount / sampleRate;

    const auto tokens = nameTokens (hints.name);
    const auto tempo = chooseTempo (tokens, hints, front.onset, sampleRate, front.chroma);
    result.tempo = tempo.tempo;

    BeatSources sources;
    sources.nameTempo = tempo.nameTempo;
    sources.hintTempo = hints.tempo;
    sources.gridFromStart = hints.gridFromStart;
    sources.lag = tempo.lag;
    sources.resultTempo = result.tempo;

    const auto beatTimes = trackBeats (front.onset, sampleRate, duration, sources);
    const auto beats = beatChroma (beatTimes, front.chroma);

    if (beats.silent)
    {
        result.error = errors::silent;
        return result;
    }

    const auto keyScores = estimateKey (front.chroma, result);

    //==============================================================================
    // LATER STAGES, PART 1: chord candidates and scoring, then the first decoding. They take the key mask from
    // the key estimated from the audio (result.key, result.mode as they stand here), the beat chroma (beats)
    // and the beat times (beatTimes).

    // A key written in the name replaces the audio estimate only now, after the first decoding took its scale.
    const bool keyFromTheName = keyFromName (tokens, result);

    //==============================================================================
    // LATER STAGES, PART 2, in this order: downbeat phase, second and third decoding and the vocabulary
    // restriction (result.chordVocabulary); bar grid (downbeats, startTime, gridBars, segments); repeated parts
    // (loopBars, loopCoverage; re-keys with keyScores unless keyFromTheName); phrase start of each part; chain
    // building (parts, partStarts, progression, bars = chainBars (progression), ok, or error "chords").
    juce::ignoreUnused (keyScores, keyFromTheName);

    return result;
}

} // namespace audiochords
