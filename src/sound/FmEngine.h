#pragma once

#include "DecayingLevel.h"
#include "EngineNote.h"
#include "FmPreset.h"

namespace synth
{
    /** Engine 9: a two-operator FM synthesiser with a bell sine, driven by an FmPreset. */
    class FmEngine
    {
    public:
        /** Starts a note of `preset` (copied, so any preset may be passed). */
        EngineStart start (const FmPreset& preset, const EngineNote& note) noexcept;

        /** The next sample (mono): a render of one sample. */
        float next() noexcept;

        /** Writes the next `numSamples` samples into `out`, as that many next() calls give them. */
        void render (float* out, int numSamples) noexcept;

    private:
        FmPreset p {};
        float velocity = 0.0f;
        float increment = 0.0f;
        float phase1 = 0.0f, phase2 = 0.0f, phase3 = 0.0f;
        DecayingLevel env1, env2, env3;
    };
}
