#pragma once

#include <state/state.h>
#include <theory/theory.h>

/** The drum settings of one block. */
struct DrumSettings
{
    /** The groove to play, already fitted to the meter; never null while the drummer runs. */
    const styles::Groove* groove = nullptr;
    float complexity = ParameterIds::defaults::drumComplexity;
    float swing = 0.0f;
    float humanize = 0.0f;
    float humanizeVel = 0.0f;
    double chainBars = 0.0;     // the chain's whole length in bars
    double barLength = 4.0;
    double beatLength = 1.0;
    /** Bar b starts at anchorPpq + (b - anchorBar) * barLength. */
    double anchorPpq = 0.0;
    double anchorBar = 0.0;
};

/** Where the drummer puts each hit. */
class DrumHitSink
{
public:
    virtual ~DrumHitSink() = default;

    /** One General MIDI drum note with its velocity (1..127) and its humanized time in quarter notes. */
    virtual void hit (int note, int velocity, double time) noexcept = 0;
};

/** The drummer: the groove's lanes at the complexity, the crash at the start of every repeat of the chain and
    the fill at its end. */
namespace drums
{
    /** Plays every hit whose time lies in [windowStart, windowEnd) into the sink, in time order per step. Each
        hit draws twice from random (velocity, then time). [audio thread] Allocation-free. */
    void playDrums (const DrumSettings&, double windowStart, double windowEnd, juce::Random& random,
                    DrumHitSink&) noexcept;
}
