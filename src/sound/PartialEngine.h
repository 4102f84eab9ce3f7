#pragma once

#include "EngineNote.h"

#include <array>

namespace synth
{
    /** Engines 0 (piano: up to 10 stretched, decaying partials) and 4 (organ: five steady harmonics).

        Each partial is a unit phasor turned by a fixed complex step every sample, so no sine is computed per sample.
        A partial's rotation depends only on its own previous sample, so the partials are stored side by side and
        turned together: the loop over the partials is the one that runs in vector registers.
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
        /** Partials are turned in groups of this many, so the lanes past the last partial are silent padding. */
        static constexpr size_t laneGroup = 4;
        static constexpr size_t maxLanes = (maxPartials + laneGroup - 1) / laneGroup * laneGroup;

        void addPartial (float startAngle, double stepAngle, double amplitude, double decay) noexcept;
        void clearPartials() noexcept;

        template <size_t lanes>
        void renderLanes (float* out, int numSamples) noexcept;

        alignas (16) std::array<float, maxLanes> re {};
        alignas (16) std::array<float, maxLanes> im {};
        alignas (16) std::array<float, maxLanes> stepCos {};
        alignas (16) std::array<float, maxLanes> stepSin {};
        alignas (16) std::array<double, maxLanes> amplitude {};
        alignas (16) std::array<double, maxLanes> decay {};
        int numPartials = 0;
    };
}
