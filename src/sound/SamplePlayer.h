#pragma once

#include "EngineNote.h"
#include "InstrumentTable.h"
#include "SampledInstrument.h"

#include <cstdint>

namespace synth
{
    /** Where a note lands in a sampled instrument. */
    struct SampleChoice
    {
        int sampleIndex = 0; ///< 0 … noteCount − 1; sample i sounds lowNote + 3 i
        int layer = 0;       ///< velocity layer, 0 … 2
        double rate = 1.0;   ///< frames advanced per output sample
    };

    /** [any thread] The sample, velocity layer and playback rate for a note of `instrument` at `outputRate`.
        The nearest sample plays, transposed; an empty entry in the chosen layer falls back to layer 0.
    */
    SampleChoice chooseSample (const SampledInstrument& instrument, int note, float velocity, double outputRate) noexcept;

    /** The level of a sampled note before its envelope: the instrument's gain × the row's gainFactor × a
        velocity curve (steeper for instruments without velocity layers).
    */
    float sampledNoteLevel (const SampledInstrument& instrument, const Instrument& row, float velocity) noexcept;

    /** Reads one note from a loaded sample with linear interpolation, wrapping round the sample's loop.

        [audio thread] No allocation, no locks; the instrument must stay alive for the note (published instruments
        live as long as the bank).
    */
    class SamplePlayer
    {
    public:
        /** Starts reading the chosen sample of `instrument` from its first frame. */
        void start (const SampledInstrument& instrument, const SampleChoice& choice) noexcept;

        /** The next raw stereo sample (one-channel samples give left == right). Silent once the sample ran out. */
        StereoSample next() noexcept;

        /** Writes the next `numSamples` raw samples into `outLeft` and `outRight` (overwriting them), exactly as that
            many next() calls would. Returns how many were taken before the sample ran out: `numSamples`, or fewer
            when it finished, in which case the last of them is the (silent) one where it ran out and the rest are 0.
        */
        int render (float* outLeft, float* outRight, int numSamples) noexcept;

        /** True once a sample without a loop reached its end. */
        bool isFinished() const noexcept { return finished; }

        /** The read position in frames. */
        double getPosition() const noexcept { return position; }

    private:
        template <bool stereo>
        void readStretch (float* outLeft, float* outRight, int numSamples, double step) noexcept;

        const std::int16_t* left = nullptr;
        const std::int16_t* right = nullptr;
        int frames = 0;
        float scale = 0.0f;
        double loopStart = 0.0, loopEnd = 0.0;
        bool looped = false;

        double position = 0.0;
        double rate = 1.0;
        bool finished = false;
    };
}
