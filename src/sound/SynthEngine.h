#pragma once

#include "AnalogEngine.h"
#include "EngineNote.h"
#include "FmEngine.h"
#include "FmPianoEngine.h"
#include "PartialEngine.h"
#include "SubtractiveEngine.h"

#include <cstdint>

namespace synth
{
    /** The engine state of one voice: the ten synthesis engines behind one note start and one per-sample step.

        Engines: 0 piano, 1 electric piano, 2 pad, 3 bowed strings, 4 organ, 5 pluck, 6 lead, 7 tine piano,
        8 analog (EngineNote::preset picks one of analogPresets, clamped to 0 … 13), 9 FM (one of fmPresets, clamped
        to 0 … 2). Any other engine number plays the lead.

        The voice scales every sample by its amplitude envelope (set up with EngineStart::envelope at the note's
        sample rate) × EngineStart::level × (0.65 · velocity + 0.35).

        [audio thread] Everything here runs inside one voice: no allocation, no locks. Each note start draws its
        random phases from the generator the caller passes, so a seeded generator gives the same notes every run.
    */
    class SynthEngine
    {
    public:
        /** Starts a note on `engine`, overwriting the state of the previous note. */
        EngineStart start (int engine, const EngineNote& note, juce::Random& random) noexcept;

        /** One raw stereo sample of the note. */
        StereoSample next() noexcept;

        /** Writes the next `numSamples` raw samples into `left` and `right` (overwriting them): as that many next()
            calls would, the analog engine through its own block call with the same sample counters.
        */
        void render (float* left, float* right, int numSamples) noexcept;

        /** The key went up: the analog engine's filter envelope enters its release (the other engines ignore it). */
        void release() noexcept;

        /** The engine that plays the note: the number given to start(), or 6 when that was out of range. */
        int getEngine() const noexcept { return engine; }

    private:
        int engine = 6;
        std::int64_t sampleCounter = 0;

        PartialEngine partials;
        FmPianoEngine fmPiano;
        SubtractiveEngine subtractive;
        AnalogEngine analog;
        FmEngine fm;
    };
}
