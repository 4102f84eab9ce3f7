#pragma once

#include <array>
#include <vector>

namespace synth
{
    /** The mix's room: per channel eight damped feedback combs in parallel into four all-passes in series, the
        right channel's delays 23 samples (at 44.1 kHz) longer than the left's, with the classic tunings, gains and
        parameter mapping, and its settings moved linearly over 10 ms.

        It works on chunks: the combs of both channels side by side, one sample at a time (the only recurrence is
        each comb's damping), and the delay-line reads, the writes and the all-passes as straight loops over the
        chunk. A wet level of 0 sends nothing into the room; once its tail has died it is not run at all until it
        is sent something again.

        setSampleRate and the constructor allocate [message thread]; everything else allocates nothing [audio thread].
    */
    class RoomReverb
    {
    public:
        struct Parameters
        {
            float roomSize   = 0.5f;    // 0 small … 1 big
            float damping    = 0.5f;    // 0 bright … 1 fully damped
            float wetLevel   = 0.33f;   // 0 … 1
            float dryLevel   = 0.4f;    // 0 … 1
            float width      = 1.0f;    // 0 mono … 1 wide
            float freezeMode = 0.0f;    // ≥ 0.5: the room rings on unchanged and takes no input
        };

        RoomReverb();
        RoomReverb (const RoomReverb&) = delete;
        RoomReverb& operator= (const RoomReverb&) = delete;

        const Parameters& getParameters() const noexcept { return parameters; }

        /** Takes new settings; the gains, damping and room size glide to them over 10 ms. */
        void setParameters (const Parameters&) noexcept;

        /** Sizes the delay lines for the rate and clears them; the glides end where they were heading. */
        void setSampleRate (double sampleRate);

        /** Silences the room. */
        void reset() noexcept;

        void processStereo (float* left, float* right, int numSamples) noexcept;

        /** The left channel's room only. */
        void processMono (float* samples, int numSamples) noexcept;

        /** True while the room is silent: a block that sends it nothing only takes the dry gain. */
        bool isIdle() const noexcept;

    private:
        static constexpr int numCombs = 8;
        static constexpr int numAllPasses = 4;
        static constexpr int lanes = 2 * numCombs;   // left channel's combs, then the right's
        static constexpr int chunk = 64;

        /** A value moved linearly to its target in a fixed number of samples, sample by sample as the framework's
            linear smoother does it, so the glides match it to the bit. */
        struct Glide
        {
            float current = 0.0f, target = 0.0f, step = 0.0f;
            int countdown = 0, steps = 0;

            void setRampLength (int numSteps) noexcept;
            void setTarget (float) noexcept;
            bool moving() const noexcept { return countdown > 0; }
            void fill (float* values, int numValues) noexcept;
        };

        struct Line
        {
            float* data = nullptr;
            int size = 1;
            int position = 0;
        };

        /** A wet level of 0 sends nothing into the room. */
        bool sending() const noexcept;
        void processChunk (float* left, float* right, int numSamples, bool send) noexcept;
        void applyDry (float* left, float* right, int numSamples) noexcept;
        static bool isSilent (const float* left, const float* right, int numSamples) noexcept;

        Parameters parameters;
        float inputGain = 0.015f;

        std::vector<float> storage;
        std::array<Line, lanes> combs;
        std::array<Line, 2 * numAllPasses> allPasses;   // left's four, then the right's
        std::array<float, lanes> combState {};
        int shortestLine = 1, longestLine = 1;

        // Samples in a row in which nothing was sent and every line was written next to nothing.
        int silentRun = 0;

        Glide damping, feedback, dryGain, wetGain1, wetGain2;
    };
}
