/*
 * Turns parameters, layers and note lists into the gains, ramps and masks of an audio block. The
 * step envelope takes its target for each chunk from stepVolumeAt, which asks stepIndexAt where
 * the chunk's first sample falls in the layer's pattern. Nothing here keeps state: the envelope
 * level and the meter level live with the caller, who must hand the last value back for the next
 * block so that ramps and decay carry on.
 */
#include "Mix.h"

#include <sound/sound.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace mix
{
    float partLevel (int velocity) noexcept
    {
        // Velocity 45 gives 0.5; from 90 up the gain stays at 1, so 127 is no louder than 90.
        return juce::jlimit (0.0f, 1.0f, (float) velocity / 90.0f);
    }

    synth::RoomReverb::Parameters reverbParameters (float amount) noexcept
    {
        const auto r = juce::jlimit (0.0f, 1.0f, amount);

        synth::RoomReverb::Parameters parameters;
        parameters.roomSize = 0.72f;
        parameters.damping = 0.45f;
        parameters.wetLevel = 0.55f * r;
        parameters.dryLevel = 1.0f - 0.35f * r;
        parameters.width = 1.0f;
        parameters.freezeMode = 0.0f;
        return parameters;
    }

    //==============================================================================
    int stepIndexAt (const styles::Layer& layer, const StepClock& clock, int sampleOffset) noexcept
    {
        const auto n = (juce::int64) layer.steps.size();
        const auto stepBeats = layer.stepBeats;

        if (n == 0 || stepBeats <= 0.0 || clock.barLength <= 0.0)
            return 0;

        const auto q = clock.blockStart + sampleOffset * clock.quartersPerSample;
        // The small addend keeps a position that rounding leaves a hair below a bar line from
        // counting as the bar before.
        const auto bar = std::floor (clock.barOriginIndex + (q - clock.barOriginPpq) / clock.barLength + 1.0e-9);
        const auto inBar = q - (clock.barOriginPpq + clock.barLength * (bar - clock.barOriginIndex));
        const auto step = (juce::int64) std::floor (inBar / stepBeats + 1.0e-9);

        // The remainder in C++ takes the dividend's sign, so bars before the origin need the
        // second step: bar -1 of a two-bar pattern gives 1, not -1.
        auto wrap = [] (juce::int64 value, juce::int64 modulus) { return ((value % modulus) + modulus) % modulus; };

        const auto span = (double) n * stepBeats / clock.barLength;
        const auto wholeBars = std::round (span);

        if (span >= 0.999999 && std::abs (span - wholeBars) < 1.0e-6)
        {
            const auto bars = (juce::int64) wholeBars;
            const auto m = wrap ((juce::int64) bar, bars);
            // Example: 32 steps of 0.25 over 4-beat bars span 2 bars; step 5 of bar 3 has m = 1
            // and becomes (1.25 + 4) / 0.25 = 21.
            const auto k = (juce::int64) std::llround (((double) step * stepBeats + clock.barLength * (double) m) / stepBeats);
            return (int) wrap (k, n);
        }

        // Other patterns count from the bar line: with 12 steps of 0.25 in a 4-beat bar, step 13
        // reads entry 1, and the next bar begins at entry 0 again.
        return (int) wrap (step, n);
    }

    float stepVolumeAt (const styles::Layer& layer, const StepClock& clock, int sampleOffset) noexcept
    {
        const auto index = (size_t) stepIndexAt (layer, clock, sampleOffset);
        // A volume table shorter than the step list yields 1 for the steps it lacks.
        return index < layer.stepVolumes.size() ? layer.stepVolumes[index] : 1.0f;
    }

    void applyStepEnvelope (float& level, const styles::Layer* layer, const StepClock& clock, int numSamples, float scale,
                            std::initializer_list<juce::AudioBuffer<float>*> buffers) noexcept
    {
        for (int start = 0; start < numSamples; start += envelopeChunk)
        {
            const auto length = juce::jmin (envelopeChunk, numSamples - start);
            const auto target = layer != nullptr ? stepVolumeAt (*layer, clock, start) : 1.0f;
            const auto old = level;
            // Each ramp begins at the level where the last one ended, which avoids a jump at the
            // chunk edge while scale stays the same. From 1 towards 0 the level goes 0.5, 0.25,
            // 0.125; a short last chunk moves half-way too.
            level = old + 0.5f * (target - old);

            for (auto* buffer : buffers)
                for (int channel = 0; channel < juce::jmin (2, buffer->getNumChannels()); ++channel)
                    buffer->applyGainRamp (channel, start, length, scale * old, scale * level);
        }
    }

    //==============================================================================
    void addStereoPart (juce::AudioBuffer<float>& output, int numChannels, const juce::AudioBuffer<float>& source,
                        int numSamples) noexcept
    {
        if (source.getNumChannels() < 2)
            return;

        for (int channel = 0; channel < numChannels; ++channel)
            output.addFrom (channel, 0, source, juce::jmin (channel, 1), 0, numSamples);
    }

    QUORVELLE_WIDE_LOOPS
    float softClip (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
    {
        // The engine's vectorisable tanh (within 2e-7 of it, exactly ±1 from |x| = 9.1 on). Inputs are held to
        // |x| ≤ 10, the range its exp covers, and the peak taken on the bit patterns (non-negative floats order as
        // integers do), with no float compare, so the compiler runs the loop four samples at a time.
        constexpr auto limit = std::bit_cast<std::int32_t> (10.0f);
        constexpr auto sign = std::numeric_limits<std::int32_t>::min();
        constexpr auto magnitudeBits = std::numeric_limits<std::int32_t>::max();
        std::int32_t peak = 0;

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* __restrict samples = buffer.getWritePointer (channel);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto bits = std::bit_cast<std::int32_t> (samples[i]);
                // The integer compare also catches infinities and NaN, whose patterns lie above
                // that of 10: they become ±10 with their sign kept and so leave as ±1.
                const auto held = (bits & magnitudeBits) > limit ? (bits & sign) | limit : bits;
                // Uses tanh x = 1 - 2 / (exp (2x) + 1); with |x| held to 10 the exponent stays
                // within ±20.
                const auto clipped = 1.0f - 2.0f / (synth::detail::expWithinTwenty (2.0f * std::bit_cast<float> (held)) + 1.0f);
                samples[i] = clipped;
                peak = std::max (peak, std::bit_cast<std::int32_t> (clipped) & magnitudeBits);
            }
        }

        return std::bit_cast<float> (peak);
    }

    float peakOf (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
    {
        float peak = 0.0f;
        for (int channel = 0; channel < numChannels; ++channel)
            peak = juce::jmax (peak, buffer.getMagnitude (channel, 0, numSamples));

        return peak;
    }

    float nextMeterLevel (float previous, float peak) noexcept
    {
        // After a peak of 1 followed by silence the meter reads 0.9, 0.81, 0.729.
        return juce::jmax (peak, 0.9f * previous);
    }

    int channelOf (const juce::uint8* data, int numBytes) noexcept
    {
        if (data == nullptr || numBytes < 1 || data[0] < 0x80 || data[0] >= 0xf0)
            return 0;

        return (data[0] & 0x0f) + 1;
    }

    //==============================================================================
    NoteMasks soundingMasks (const SoundingNotes& generated,
                             const std::array<std::array<int, 128>, 16>& correctedPitchHolds) noexcept
    {
        NoteMasks masks {};

        auto set = [&masks] (size_t part, int note)
        {
            // Note 72 of the melody goes to word 5, bit 8. The cast comes before the shift because
            // a 32-bit 1 could not be moved up to bit 63. Notes outside 0..127 are ignored, and a
            // repeated note sets the same bit again.
            if (note >= 0 && note < 128)
                masks[part * 2 + (size_t) (note >> 6)] |= (juce::uint64) 1 << (note & 63);
        };

        constexpr size_t chords = 0, bass = 1, melody = 2;

        for (int i = 0; i < generated.size(); ++i)
        {
            const auto& note = generated[i];
            switch (note.channel)
            {
                case 2:  set (bass, note.note); break;
                case 3:  set (melody, note.note); break;
                case 10: break;
                default: set (chords, note.note); break;
            }
        }

        // Mostly no live key is held: a channel with no holds is passed over after one sweep.
        for (const auto& channel : correctedPitchHolds)
        {
            auto held = 0;
            for (const auto holds : channel)
                held |= holds > 0 ? 1 : 0;

            if (held == 0)
                continue;

            for (int pitch = 0; pitch < 128; ++pitch)
                if (channel[(size_t) pitch] >= 1)
                    set (melody, pitch);
        }

        return masks;
    }
}
