#include "ChordPlayerProcessor.h"

#include <cmath>

// Offline passes over the chain for the views' note lists and the chain export: the playback generators with a
// fresh GeneratorState and another sink.

namespace
{
    constexpr double windowLength = 0.25;   // a sixteenth note
    constexpr double epsilon = 1.0e-9;
    constexpr int maxPrimingPasses = 32;
    // The views render every 300 ms: priming walks at most this many quarter notes (32 passes of a 32-bar chain
    // in 4/4), so that a long chain cannot take the message thread for a tenth of a second at each rendering.
    constexpr double maxPrimingQuarters = 4096.0;
}

//==============================================================================
std::vector<melody::Note> ChordPlayerProcessor::melodyNotes()
{
    const juce::SpinLock::ScopedLockType scope (melodyLock);
    return composedMelody;
}

void ChordPlayerProcessor::prepareChainPass (ChainPass& pass, bool straightTiming, bool humanized)
{
    BlockValues values;
    readParameters (values);
    values.meter = transport::meterFor (values.timeSig, published.hostTimeSigNumerator.load(), published.hostTimeSigDenominator.load());
    if (! humanized)
        values.humanize = values.humanizeVel = 0.0f;

    pass.chain = copyProgression();
    pass.autoMelody = values.autoMelody;
    pass.drumsOn = values.drumsOn;
    pass.drumStyle = values.drumStyle;
    pass.drumComplexity = values.drumComplexity;
    pass.melody.clear();

    if (pass.autoMelody)
        pass.melody = melodyNotes();

    auto& context = pass.context;
    context = {};
    fillPatternContext (context, values);
    context.chain = &pass.chain;
    context.style = &currentStyle();
    context.straightTiming = straightTiming;

    if (values.underMelody && ! pass.melody.empty())
    {
        context.melodyNotes = pass.melody.data();
        context.melodyCount = (int) pass.melody.size();
    }

    pass.totalBars = context.totalBars();
    pass.chainLength = pass.totalBars * context.barLength;
}

void ChordPlayerProcessor::renderChainNotes (std::vector<ShownNote>& list, int straightTiming, double position)
{
    list.clear();

    ChainPass pass;
    prepareChainPass (pass, straightTiming != 0, false);

    const auto& context = pass.context;
    const auto T = pass.totalBars;
    const auto K = pass.chainLength;

    if (K <= 0.0)
        return;

    GeneratorState state;
    const auto positioned = position >= 0.0;
    auto origin = 0.0;

    if (positioned)
    {
        pass.context.anchorPpq = published.barOriginPpq.load();
        pass.context.anchorBar = published.barOriginIndex.load();
        origin = (std::floor (position / T + epsilon) * T - context.anchorBar) * context.barLength + context.anchorPpq;

        // Voice leading and the random draws go on from where the audio block stands, at most 32 passes (and
        // 4096 quarter notes) back.
        const auto blockStart = published.blockStartPosition.load();
        const auto primingPasses = juce::jlimit (1.0, (double) maxPrimingPasses, std::floor (maxPrimingQuarters / K));
        const auto earliest = juce::jmax (0.0, origin - primingPasses * K);
        auto z = blockStart < earliest ? earliest : juce::jmin (origin, blockStart);

        for (auto first = true; z < origin - epsilon; z += windowLength, first = false)
        {
            const auto end = juce::jmin (z + windowLength, origin);
            primeLayer (state, context, pass.chordLayer(), 0, z, end, first);
            primeLayer (state, context, pass.bassLayer(), 1, z, end, first);
        }
    }

    ListSink sink (list, origin, context.barLength, K);
    auto q = origin;

    for (auto restart = ! positioned; q < origin + K - epsilon; q += windowLength, restart = false)
    {
        const auto end = juce::jmin (q + windowLength, origin + K);
        listLayer (state, context, pass.chordLayer(), 0, q, end, restart, sink);
        listLayer (state, context, pass.bassLayer(), 1, q, end, restart, sink);
    }

    for (const auto& note : pass.melody)
        list.push_back ({ note.start / context.barLength, juce::jmin (K, note.start + note.length) / context.barLength,
                          note.pitch, 0, 1 });
}
