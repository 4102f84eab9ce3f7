#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace synth
{
    /** A linear attack/decay/sustain/release envelope, level for level the framework's juce::ADSR: the same rates
        (taken at setParameters and, for the release, at noteOff from the level reached), the same float step per
        sample, the same state changes (a segment of zero length is skipped, a noteOff during the attack releases
        from the level reached, new parameters while running take effect at once).

        render() gives a block of levels bit for bit as getNextSample() would one by one, without stepping the
        state per sample: a float ramp that stays within one power-of-two range moves by the same rounded step
        every sample, so such a stretch is start ± (i + 1) · step, which vectorises; the samples where the range
        changes or a segment ends are stepped one at a time as usual.

        [audio thread] No allocation, no locks.
    */
    class Envelope
    {
    public:
        using Parameters = juce::ADSR::Parameters;

        Envelope() noexcept;

        /** Call before setParameters (rates are computed at the rate set here). */
        void setSampleRate (double newSampleRate) noexcept;

        void setParameters (const Parameters& newParameters) noexcept;
        const Parameters& getParameters() const noexcept { return parameters; }

        /** In its attack, decay, sustain or release. */
        bool isActive() const noexcept { return state != State::idle; }

        /** Idle at level 0. */
        void reset() noexcept;

        /** Starts the attack from the current level (skipping a zero-length attack, and decay). */
        void noteOn() noexcept;

        /** Starts the release from the current level (a zero-length release goes idle at once). */
        void noteOff() noexcept;

        /** The next level. */
        float getNextSample() noexcept;

        /** Writes the next `numSamples` levels into `levels`, exactly as that many getNextSample() calls would.
            Returns how many were taken while the envelope was active: when isActive() is false afterwards, the
            last of them is the level that ended the release (possibly the block's last) and the rest are 0.
        */
        int render (float* levels, int numSamples) noexcept;

    private:
        enum class State
        {
            idle,
            attack,
            decay,
            sustain,
            release
        };

        void recalculateRates() noexcept;
        void goToNextState() noexcept;
        int renderRamp (float* levels, int numSamples) noexcept;

        State state = State::idle;
        Parameters parameters;
        double sampleRate = 44100.0;
        float level = 0.0f, attackRate = 0.0f, decayRate = 0.0f, releaseRate = 0.0f;
    };
}
