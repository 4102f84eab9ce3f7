#pragma once

#include "DecayingLevel.h"
#include "EngineNote.h"
#include "LowpassFilter.h"

#include <cstdint>

namespace synth
{
    /** Engines 2 (pad), 3 (bowed strings), 5 (pluck) and 6 (lead): band-limited saws and squares through the
        state-variable low-pass. The pad, strings and lead keep one cutoff for the note; the pluck's cutoff falls.
    */
    class SubtractiveEngine
    {
    public:
        /** The three start phases drawn for every note. */
        struct Phases
        {
            float a = 0.0f, b = 0.0f, c = 0.0f;
        };

        EngineStart startPad (const EngineNote& note, Phases phases) noexcept;
        EngineStart startStrings (const EngineNote& note, Phases phases) noexcept;
        EngineStart startPluck (const EngineNote& note, Phases phases) noexcept;
        EngineStart startLead (const EngineNote& note, Phases phases) noexcept;

        /** The next sample (mono); `counter` is the number of samples since note start, this one included. */
        float next (std::int64_t counter) noexcept;

        /** Writes the samples of counters `firstCounter` … `firstCounter` + numSamples − 1 into `out`, as next()
            gives them one by one.
        */
        void render (float* out, int numSamples, std::int64_t firstCounter) noexcept;

    private:
        enum class Kind
        {
            pad,
            strings,
            pluck,
            lead
        };

        void start (Kind kind, const EngineNote& note, Phases phases, double cutoff, double k) noexcept;
        void setPluckCutoff() noexcept;

        Kind kind = Kind::lead;
        double sampleRate = 44100.0;
        float velocity = 0.0f;
        float phaseA = 0.0f, phaseB = 0.0f, phaseC = 0.0f;
        float incA = 0.0f, incB = 0.0f, incC = 0.0f;
        LowpassCoefficients coeffs;
        LowpassFilter filter;
        DecayingLevel env1, env2;
    };
}
