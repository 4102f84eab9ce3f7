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

        /** The next sample (mono); `counter` is the number of samples since note start, this one included. */
        float next (std::int64_t counter) noexcept;

    private:
        void start (const EngineNote& note, double decayTime, double indexTime, double bellTime, bool tine) noexcept;
        float nextElectric() noexcept;
        float nextTine (std::int64_t counter) noexcept;

        bool tinePiano = false;
        float velocity = 0.0f;
        float increment = 0.0f;
        double sampleRate = 44100.0;
        float phase = 0.0f;      // modulator and carrier: they run at one frequency from the same start
        float bellPhase = 0.0f;
        DecayingLevel env1, env2, env3;
    };
}
