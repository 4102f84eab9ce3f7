#pragma once

#include "AnalogPreset.h"
#include "EngineNote.h"
#include "Envelope.h"
#include "LowpassFilter.h"
#include "Oscillator.h"

#include <cstdint>

namespace synth
{
    /** Engine 8: a subtractive analog-style synthesiser driven by an AnalogPreset: up to 7 detuned unison
        oscillators spread across the stereo field, a second oscillator, a sub-oscillator, a resonant low-pass per
        channel with its own envelope, key tracking and LFO, a pitch envelope, vibrato, pulse-width modulation and
        tanh drive.
    */
    class AnalogEngine
    {
    public:
        /** Starts a note of `preset`; `stereoPreset` lets the preset's spread reach the two channels.
            Draws ten numbers from `random`: seven unison phases, the second oscillator's phase, then the filter-LFO
            and PWM-LFO phases. The preset is copied, so any preset may be passed.
        */
        EngineStart start (const AnalogPreset& preset, bool stereoPreset, const EngineNote& note, juce::Random& random) noexcept;

        /** Lets the filter envelope follow the key into its release. */
        void release() noexcept { filterEnvelope.noteOff(); }

        /** The next stereo sample; `counter` is the number of samples since note start, this one included. The same
            as a render() of one sample.
        */
        StereoSample next (std::int64_t counter) noexcept;

        /** Writes `numSamples` raw samples into `left` and `right` (overwriting them): the samples of counters
            `firstCounter` … `firstCounter` + numSamples − 1. Any split of a note into blocks gives the same samples.
        */
        void render (float* left, float* right, int numSamples, std::int64_t firstCounter) noexcept;

        static constexpr int maxUnison = 7;

        /** The longest stretch rendered in one go; render() cuts longer blocks into stretches of this length. */
        static constexpr int chunkLength = 64;

    private:
        void renderChunk (float* left, float* right, int numSamples, std::int64_t firstCounter) noexcept;
        void fillIncrements (float* base, int numSamples, std::int64_t firstCounter) noexcept;
        void fillWidths (float* widths, const float* pwmPhases, int numSamples) noexcept;
        void filterChunk (float* left, float* right, int numSamples, std::int64_t firstCounter) noexcept;
        void filterStretch (float* left, float* right, int numSamples) noexcept;
        void updateFilter (float filterEnvelopeLevel) noexcept;
        bool filtered() const noexcept { return p.cutoff < 15000.0f; }

        AnalogPreset p {};
        int unison = 1;
        float unisonGain = 1.0f;
        std::array<Oscillator, maxUnison> oscillators;
        std::array<float, maxUnison> detuneRatio {};
        std::array<float, maxUnison> reciprocalRatio {};
        std::array<float, maxUnison> rightShare {};
        Oscillator osc2;
        float osc2Ratio = 1.0f;
        float subPhase = 0.0f;

        LowpassCoefficients coeffs;
        float damping = 2.0f, piOverRate = 0.0f, nyquistGuard = 0.0f;
        LowpassFilter leftFilter, rightFilter;
        float coefficientsLevel = 0.0f; // the filter envelope's level that `coeffs` were worked out for
        bool coefficientsLevelKnown = false;
        Envelope filterEnvelope;
        float lfoPhase = 0.0f, pwmPhase = 0.0f;
        float lfoIncrement = 0.0f, pwmIncrement = 0.0f;

        double pitchLevel = 0.0, pitchMultiplier = 0.0;
        int noteNumber = 60;
        float velocity = 0.0f;
        float noteIncrement = 0.0f; // frequency / sample rate
        double sampleRate = 44100.0;
        float driveNorm = 1.0f;
        bool stereo = false;
    };
}
