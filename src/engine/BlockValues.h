#pragma once

#include "Transport.h"

#include <state/state.h>

/** What one audio block settles before it generates anything: the parameters it reads once and the transport's
    results. Filled by the first steps of the block and read by every later one. [audio thread] */
struct BlockValues
{
    //==============================================================================
    // Parameters, read once per block.
    int key = 0;
    int mode = 0;
    // Each Hi at least Lo + 11.
    int chordLo = (int) ParameterIds::defaults::chordLo, chordHi = (int) ParameterIds::defaults::chordHi;
    int bassLo = (int) ParameterIds::defaults::bassLo, bassHi = (int) ParameterIds::defaults::bassHi;
    int melLo = (int) ParameterIds::defaults::melLo, melHi = (int) ParameterIds::defaults::melHi;
    int velocity = (int) ParameterIds::defaults::velocity;
    int bassVelocity = (int) ParameterIds::defaults::bassVelocity;
    int melody = (int) ParameterIds::defaults::melody;
    bool voiceLead = true;
    bool sync = true;
    bool dawBars = true;
    bool chordsOn = true;
    bool drumsOn = false;
    bool autoMelody = false;
    bool underMelody = false;
    bool whiteChords = false;
    int timeSig = 0;
    double tempoParameter = ParameterIds::defaults::tempo;
    float swing = 0.0f;
    float humanize = 0.0f;
    float humanizeVel = 0.0f;
    int bassStyle = 0;
    int voicing = 0;
    int drumStyle = 0;
    float drumComplexity = ParameterIds::defaults::drumComplexity;

    //==============================================================================
    // Transport.
    int numSamples = 1;                 // the host's block, at least 1 for time arithmetic
    double nowMs = 0.0;
    juce::AudioPlayHead::PositionInfo host; // empty: a stopped host at 0
    double tempo = 120.0;
    double quartersPerSample = 0.0;
    double blockLength = 0.0;
    transport::Meter meter;
    transport::BarGrid grid;
    double position = 0.0;
    transport::Window window;
    bool running = false;
    bool synced = false;
    bool restart = false;
    bool wasRunningBefore = false;      // the previous block ran

    /** Sample offset of a musical time inside this block, clamped to the block. */
    int sampleOffsetOf (double time) const noexcept
    {
        if (quartersPerSample <= 0.0)
            return 0;

        const auto offset = (time - position) / quartersPerSample;
        return juce::jlimit (0, numSamples - 1, (int) offset);
    }
};
