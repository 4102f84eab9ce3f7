#pragma once

#include "ClapAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace clapwrapper
{
    /** The host's transport of the block being processed, as the processor reads it. When the block is split,
        each part's position moves on by the samples before it at the host's tempo. [audio thread] */
    class ClapPlayHead : public juce::AudioPlayHead
    {
    public:
        /** Takes the block's transport (null when the host sends none: free-running, not playing). */
        void beginBlock (const clap::event_transport*, double sampleRate, juce::int64 steadyTime) noexcept;

        /** Moves to the part of the block that starts that many samples in. */
        void setOffset (int samplesIntoBlock) noexcept { offset = samplesIntoBlock; }

        juce::Optional<PositionInfo> getPosition() const override;

    private:
        bool hasTransport = false;
        clap::event_transport transport {};
        double sampleRate = 44100.0;
        juce::int64 steadyTime = -1;
        int offset = 0;
    };
}
