#pragma once

#include "EngineNote.h"

#include <array>

namespace synth
{
    /** Engines 0 (piano: up to 10 stretched, decaying partials) and 4 (organ: five steady harmonics).

        Each partial is a unit phasor turned by a fixed complex step every sample, so no sine is computed per sample.
    */
    class PartialEngine
    {
    public:
        /** Engine 0. Draws one random start phase per partial from `random`. */
        EngineStart startPiano (const EngineNote& note, juce::Random& random) noexcept;

        /** Engine 4. */
        EngineStart startOrgan (const EngineNote& note) noexcept;

        /** The next sample (mono). */
        float next() noexcept;

        /** Writes the next `numSamples` samples into `out`, as that many next() calls give them. */
        void render (float* out, int numSamples) noexcept;

        static constexpr int maxPartials = 10;

    private:
        struct Partial
        {
            float re = 1.0f, im = 0.0f;
            float stepCos = 1.0f, stepSin = 0.0f;
            double amplitude = 0.0, decay = 1.0;
        };

        void addPartial (float startAngle, double stepAngle, double amplitude, double decay) noexcept;

        std::array<Partial, maxPartials> partials;
        int numPartials = 0;
    };
}
