#pragma once

#include "PatternContext.h"

#include <vector>

/** What one offline pass over the chain reads, owned together so that the context's pointers stay valid: the
    chain copy, the composed melody and the context built from the parameters. Filled by
    ChordPlayerProcessor::prepareChainPass; the views' note lists and the chain export make one each. */
struct ChainPass
{
    ChainPass() = default;

    theory::Progression chain;
    /** A copy of the composed melody while "autoMelody" is on, else empty. */
    std::vector<melody::Note> melody;
    PatternContext context;
    /** The parts' switches and the drummer's settings, read with the context. */
    bool autoMelody = false;
    bool drumsOn = false;
    int drumStyle = 0;
    float drumComplexity = ParameterIds::defaults::drumComplexity;
    /** The chain's length in bars and in quarter notes. */
    double totalBars = 0.0;
    double chainLength = 0.0;

    /** The chord layer and the layer the bass plays: the bass rhythm when one is chosen, else the style's. */
    const styles::Layer& chordLayer() const noexcept   { return context.style->chords; }
    const styles::Layer& bassLayer() const noexcept
    {
        return context.bassRhythm != nullptr ? *context.bassRhythm : context.style->bass;
    }

    JUCE_DECLARE_NON_COPYABLE (ChainPass)
};
