#include "AnalyseSamples.h"

#include "BarGrid.h"
#include "BeatTracking.h"
#include "ChainBuilding.h"
#include "ChordCandidates.h"
#include "ChordDecoding.h"
#include "KeyEstimation.h"
#include "PhraseStart.h"
#include "RepeatedParts.h"
#include "SpectralFrontEnd.h"
#include "TempoEstimation.h"

#include <cmath>

namespace audiochords
{

Result analyseSamples (std::vector<float> samples, double sampleRate, const Hints& hints, int unused,
                       const std::atomic<bool>* cancelled)
{
    juce::ignoreUnused (unused);

    Result result;

    // Polled between the stages, which each take a fraction of the whole, so an unloading module waits little.
    const auto stopped = [cancelled, &result]
    {
        if (cancelled == nullptr || ! cancelled->load (std::memory_order_relaxed))
            return false;

        result = Result {};
        result.error = errors::cancelled;
        return true;
    };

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

    if (stopped())
        return result;

    const auto front = runFrontEnd (samples, sampleRate);
    if (stopped())
        return result;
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
    if (stopped())
        return result;
    const auto beats = beatChroma (beatTimes, front.chroma);

    if (beats.silent)
    {
        result.error = errors::silent;
        return result;
    }

    const auto keyScores = estimateKey (front.chroma, result);

    // The scale that favours in-key chords is taken from the audio's key once, before the first decoding; a key
    // from the name or the re-check from the loop later does not change it.
    const auto candidates = buildCandidates();
    const ScoreContext score { candidates, beats.treble, beats.bass, buildKeyMask (result.key, result.mode) };
    const int first = beats.first;
    const int n = beats.activeCount();

    // The later runs depend on the first only through its phase, and none reads the key, so decoding them all
    // here is the same as decoding around the name's key.
    // A hint that is no usable number (a MIDI tempo read as infinite) gives no downbeat bonus.
    const auto decoding = decodeChords (score, first, n, beatTimes, hints.tempoKnown && isUsableTempo (hints.tempo),
                                        hints.tempo);

    if (stopped())
        return result;

    // A key written in the name replaces the audio estimate only now, after the first decoding took its scale.
    const bool keyFromTheName = keyFromName (tokens, result);

    result.chordVocabulary = decoding.chordVocabulary;

    auto grid = layBarGrid (decoding.path, decoding.phase, n, beats.treble, first, beatTimes);
    result.downbeats = std::move (grid.downbeats);
    result.startTime = grid.startTime;
    result.gridBars = grid.gridBars;

    const bool tempoHinted = hints.tempoKnown || hints.gridFromStart;
    auto parts = searchRepeatedParts (grid, tempoHinted, keyFromTheName, result.key, result.mode, keyScores);
    result.loopBars = parts.loopBars;
    result.loopCoverage = parts.loopCoverage;
    result.key = parts.key;
    result.mode = parts.mode;

    if (! parts.fallback)
    {
        const bool turnAllowed = phraseTurnAllowed ((int) grid.halfBars.size(), hints.tempoKnown,
                                                    hints.gridFromStart);

        for (auto& loop : parts.loops)
            rotateToPhraseStart (loop, result.key, result.mode, turnAllowed);
    }

    auto chains = buildChains (std::move (parts.loops), parts.fallback, result.key, result.mode, grid.phase, first,
                               beatTimes);
    result.segments = std::move (grid.segments);
    result.parts = std::move (chains.parts);
    result.partStarts = std::move (chains.partStarts);
    result.progression = chains.progression;
    result.startTime = chains.startTime;
    result.bars = chains.bars;
    result.ok = chains.ok;
    result.error = chains.error;

    return result;
}

} // namespace audiochords
