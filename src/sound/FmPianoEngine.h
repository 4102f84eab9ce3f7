#pragma once

#include "DecayingLevel.h"
#include "EngineNote.h"

#include <cstdint>

namespace synth
{
    /** Engines 1 (electric piano) and 7 (tine piano): a one-to-one FM pair with a decaying index and a short bell
        partial; the tine piano adds velocity-dependent saturation and a tremolo.
    */
    class FmPianoEngine
    {
    public:
        /** Engine 1. */
        EngineStart startElectric (const EngineNote& note) noexcept;

        /** Engine 7. */
        EngineStart startTine (const EngineNote& note) noexcept;

        /** The next sample (mono): a render of one sample. */
        float next() noexcept;

        /** Writes the next `numSamples` samples into `out`. */
        void render (float* out, int numSamples) noexcept;

        /** The longest stretch rendered at once: the states it needs per sample live on the stack. */
        static constexpr int maxStretch = 64;

    private:
        void start (const EngineNote& note, double decayTime, double indexTime, double bellTime, bool tine) noexcept;
        void renderElectric (float* out, int numSamples) noexcept;
        void renderTine (float* out, int numSamples) noexcept;

        bool tinePiano = false;
        float velocity = 0.0f;
        float increment = 0.0f;
        double sampleRate = 44100.0;
        float phase = 0.0f;      // modulator and carrier: they run at one frequency from the same start
        float bellPhase = 0.0f;

        // The tine's tremolo, a 5.6 Hz sine, turned on by one rotation per sample rather than a sine of the
        // note's time: a double's rounding drifts it by far less than a float's resolution within any note.
        double tremoloSin = 0.0, tremoloCos = 1.0;
        double tremoloStepSin = 0.0, tremoloStepCos = 1.0;
        DecayingLevel env1, env2, env3;
    };
}
