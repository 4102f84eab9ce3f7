#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace synth
{
    /** The one sound of every built-in synthesiser: it applies to every note on every channel and carries no
        data; the voices pick the instrument themselves.
    */
    class Sound final : public juce::SynthesiserSound
    {
    public:
        bool appliesToNote (int) override { return true; }
        bool appliesToChannel (int) override { return true; }
    };
}
