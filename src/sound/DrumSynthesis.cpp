/*
 * Renders drum sounds as mono vectors from decaying sines, square waves, seeded noise and one-pole
 * filters. synthesise turns its clamped arguments into a Recipe and hands it to one recipe
 * function, or straight to metallic. Recipes fill their buffer in sample order through generate,
 * and those with filtered noise draw or mix it first, since the filters carry state along the
 * whole buffer. The noise seed is the shared running state: changing the number or order of
 * nextNoise calls changes the sound. pitchShift stands apart and resamples a finished JUCE buffer.
 */
#include "DrumSynthesis.h"

#include <cmath>

namespace drums
{
    namespace
    {
        constexpr float twoPi = juce::MathConstants<float>::twoPi;
        // Single-precision twin of kitSampleRate. The two must stay equal, or the envelopes timed
        // by timeOf would drift from the oscillators and filters.
        constexpr float rate = 44100.0f;

        // The order is the piece numbering: synthesise casts its clamped 0-16 straight to this
        // enum and also builds the seed from it, so reordering changes which sound a number gives.
        enum Piece
        {
            kick, snare, rim, clap, closedHat, pedalHat, openHat, lowTom, highTom,
            crash, ride, rideBell, tambourine, cowbell, shaker, conga, claves
        };

        /** What one sound's recipe reads: the layer's level and brightness, the tuning and the noise seed. */
        struct Recipe
        {
            bool is909;
            float amp, bright;
            double tune;
            // Advanced in place by nextNoise, so recipes that draw noise directly take the Recipe
            // by non-const reference.
            std::uint32_t seed;
        };

        float timeOf (int n) noexcept { return static_cast<float> (n) / rate; }

        // High for the first half of each cycle: 3.25 cycles gives 1, 3.75 gives -1.
        float square (float cycles) noexcept { return cycles - std::floor (cycles) < 0.5f ? 1.0f : -1.0f; }

        /** A phase accumulator in double precision, read as a single-precision sine. */
        struct Oscillator
        {
            double phase = 0;

            float next (double frequency) noexcept
            {
                // Accumulating the phase keeps the wave continuous while the frequency glides,
                // which sin (2 pi f t) would not. The step comes before the read, so the first
                // sample is already one increment in.
                phase += frequency / kitSampleRate;
                return std::sin (static_cast<float> (juce::MathConstants<double>::twoPi * phase));
            }
        };

        /** A sound of `length` samples, sample(n, t) called in sample order (noise draws keep their order). */
        template <typename Sample>
        std::vector<float> generate (int length, Sample sample)
        {
            // The length must not be negative, as the cast would turn it into a huge size.
            std::vector<float> out (static_cast<size_t> (length));
            for (int n = 0; n < length; ++n)
                out[static_cast<size_t> (n)] = sample (static_cast<size_t> (n), timeOf (n));
            return out;
        }

        std::vector<float> noiseBuffer (int length, std::uint32_t& seed)
        {
            return generate (length, [&seed] (size_t, float) { return nextNoise (seed); });
        }

        // The pitch falls exponentially from z * fStart to fEnd, so the tuning moves only the
        // start of the sweep. On the 909 at tune 1 it begins at 170 Hz and after 35 ms is near 52
        // + 118 * 0.37 = 95 Hz.
        std::vector<float> makeKick (Recipe& v)
        {
            const float fStart = v.is909 ? 170.0f : 125.0f, fEnd = v.is909 ? 52.0f : 46.0f;
            const float tauPitch = v.is909 ? 0.035f : 0.05f, tauAmp = v.is909 ? 0.22f : 0.45f;
            const float clickLevel = v.is909 ? 0.25f : 0.08f, tauClick = v.is909 ? 0.004f : 0.002f;
            const auto z = static_cast<float> (v.tune);
            Oscillator body;

            return generate (v.is909 ? 22050 : 39690, [&] (size_t, float t)
            {
                auto value = body.next (fEnd + (z * fStart - fEnd) * std::exp (-t / tauPitch)) * std::exp (-t / tauAmp);
                // Saturating before the click and the layer gain gives every layer the same drive
                // and leaves the click undistorted.
                if (v.is909)
                    value = std::tanh (1.6f * value);
                const auto click = nextNoise (v.seed) * clickLevel * v.bright * std::exp (-t / tauClick);
                return (value + click) * v.amp;
            });
        }

        std::vector<float> makeSnare (Recipe& v)
        {
            constexpr int length = 15434;
            // All the noise is drawn and filtered before the mix, which then picks it up by sample
            // index.
            auto noise = noiseBuffer (length, v.seed);
            highPass (noise.data(), length, v.is909 ? 1800.0 : 1200.0);

            const float toneLevel = v.is909 ? 0.55f : 0.8f, tauTone = v.is909 ? 0.06f : 0.09f;
            const float tauNoise = v.is909 ? 0.13f : 0.1f;
            Oscillator high, low;

            return generate (length, [&] (size_t n, float t)
            {
                const auto tone = 0.6f * high.next (330.0 * v.tune) + low.next (185.0 * v.tune);
                return (tone * toneLevel * std::exp (-t / tauTone) + noise[n] * v.bright * std::exp (-t / tauNoise) * 1.1f)
                       * v.amp * 0.9f;
            });
        }

        std::vector<float> makeRim (const Recipe& v)
        {
            // Only the upper partial follows the tuning. Both frequencies are constant, so the
            // sines can be read from time without an accumulator.
            const auto z = static_cast<float> (v.tune);
            return generate (3528, [&] (size_t, float t)
            {
                return (0.6f * std::sin (twoPi * 1720.0f * z * t) + 0.5f * std::sin (twoPi * 510.0f * t)) * v.amp
                       * std::exp (-t / 0.012f);
            });
        }

        std::vector<float> makeClap (Recipe& v)
        {
            constexpr int length = 19845;
            auto noise = noiseBuffer (length, v.seed);
            highPass (noise.data(), length, 900.0);
            lowPass (noise.data(), length, 3200.0);

            return generate (length, [&] (size_t n, float t)
            {
                // fmod restarts the decay at 0, 10 and 20 ms, giving three quick bursts over the
                // longer tail. At 12 ms, for instance, the burst is exp (-0.002 / 0.0025), about
                // 0.45; from 30 ms on only the tail is left.
                const auto burst = t < 0.03f ? std::exp (-std::fmod (t, 0.01f) / 0.0025f) : 0.0f;
                return (0.7f * std::exp (-t / 0.12f) + burst) * noise[n] * 1.4f * v.amp * 0.9f;
            });
        }

        std::vector<float> makeTom (Recipe& v, int length, float base, float tau)
        {
            const auto z = static_cast<float> (v.tune);
            Oscillator oscillator;

            return generate (length, [&] (size_t, float t)
            {
                // The pitch starts half as high again and settles on base * z: a 95 Hz tom begins
                // at 142.5 Hz and is near 112 Hz after 30 ms.
                const auto tone = std::exp (-t / tau) * oscillator.next (base * z * (1.0f + 0.5f * std::exp (-t / 0.03f)));
                return (tone + 0.1f * nextNoise (v.seed) * std::exp (-t / 0.004f)) * v.amp;
            });
        }

        /** Two squares read from time, for the ride bell and the cowbell. */
        std::vector<float> makeBell (const Recipe& v, int length, float low, float high, bool cowbellEnvelope,
                                     double lowPassCutoff)
        {
            const auto z = static_cast<float> (v.tune);
            auto out = generate (length, [&] (size_t, float t)
            {
                // The cowbell holds full level for 20 ms and then decays from exactly 1, so the
                // two parts join without a jump.
                const auto envelope = cowbellEnvelope ? (t < 0.02f ? 1.0f : std::exp (-(t - 0.02f) / 0.09f))
                                                      : std::exp (-t / 0.35f);
                return (square (low * t * z) + square (high * t * z)) * 0.3f * v.amp * envelope;
            });

            highPass (out.data(), length, 400.0);
            lowPass (out.data(), length, lowPassCutoff);
            return out;
        }

        std::vector<float> makeRide (const Recipe& v)
        {
            constexpr int length = 70560;
            // metallic takes the seed by value, so v.seed stays as it was.
            const auto cymbal = metallic (length, 1.35 * v.tune, 0.5, 5000.0, 0.45f * v.amp, v.seed);

            return generate (length, [&] (size_t n, float t)
            {
                return cymbal[n] + 0.12f * v.amp * std::sin (twoPi * 3100.0f * t) * std::exp (-t / 0.3f);
            });
        }

        std::vector<float> makeTambourine (Recipe& v)
        {
            constexpr int length = 13230;
            auto out = generate (length, [&] (size_t, float t) { return nextNoise (v.seed) * std::exp (-t / 0.07f) * v.amp * 0.55f; });
            highPass (out.data(), length, 6000.0);
            highPass (out.data(), length, 5000.0);

            // v.seed has already moved on by one draw per sample above, so this call must stay
            // after the noise. The jingle is added after the two filters because metallic has
            // already high-passed it.
            const auto jingle = metallic (length, 1.7 * v.tune, 0.08, 7000.0, 0.35f * v.amp, v.seed + 5);
            for (size_t n = 0; n < out.size(); ++n)
                out[n] += jingle[n];

            return out;
        }

        std::vector<float> makeShaker (Recipe& v)
        {
            constexpr int length = 6615;
            auto out = generate (length, [&] (size_t, float t)
            {
                // A linear 15 ms rise, half way up at 7.5 ms, meets the decay at level 1.
                const auto envelope = t < 0.015f ? t / 0.015f : std::exp (-(t - 0.015f) / 0.035f);
                return nextNoise (v.seed) * envelope * v.amp * 0.55f;
            });

            highPass (out.data(), length, 5000.0);
            highPass (out.data(), length, 5000.0);
            return out;
        }

        std::vector<float> makeClaves (const Recipe& v)
        {
            const auto z = static_cast<float> (v.tune);
            return generate (5292, [&] (size_t, float t)
            {
                return 0.7f * v.amp * std::sin (twoPi * 2500.0f * z * t) * std::exp (-t / 0.025f);
            });
        }
    }

    // The unsigned product wraps modulo 2^32 by design. Bits 9 to 23 give 0 to 32767, scaled to -1
    // up to just under 1; the lowest bits are dropped because they repeat after very few steps. A
    // seed of 0 yields 14201 / 16384 - 1, about -0.13.
    float nextNoise (std::uint32_t& seed) noexcept
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float> ((seed >> 9) & 0x7fffu) / 16384.0f - 1.0f;
    }

    // decay is a time constant in seconds and must be above zero, as the first sample would
    // otherwise divide zero by zero. A length of zero or less gives an empty vector.
    std::vector<float> metallic (int length, double tune, double decay, double cutoff, float level, std::uint32_t seed)
    {
        static constexpr double partials[] = { 205.3, 304.4, 369.6, 522.7, 540.0, 800.0 };
        std::vector<float> out (static_cast<size_t> (juce::jmax (0, length)));

        for (int n = 0; n < length; ++n)
        {
            const auto t = n / kitSampleRate;
            float squares = 0;

            for (const auto f : partials)
            {
                const auto cycles = t * f * tune;
                squares += cycles - std::floor (cycles) < 0.5 ? 1.0f : -1.0f;
            }

            // Six squares sum to at most 6, so the mix peaks below 6 * 0.12 + 0.25 = 0.97 before
            // level and filtering.
            out[static_cast<size_t> (n)] = (squares * 0.12f + nextNoise (seed) * 0.25f) * level
                                           * static_cast<float> (std::exp (-t / decay));
        }

        highPass (out.data(), length, cutoff);
        highPass (out.data(), length, cutoff);
        return out;
    }

    std::vector<float> synthesise (int machine, int piece, int layer, int roundRobin)
    {
        piece = juce::jlimit (0, 16, piece);
        layer = juce::jlimit (0, 2, layer);
        roundRobin = juce::jlimit (0, 1, roundRobin);

        // Layers 0, 1 and 2 give amp 0.42, 0.71 and 1.0, and bright 0.75, 0.9 and 1.05. The second
        // round robin is tuned about 21 cents higher. Every piece, layer and round robin has its
        // own seed, since the layer and round-robin terms add at most 33, less than the 97 between
        // pieces; both machines share it.
        Recipe v { machine == 909,
                  0.42f + 0.29f * static_cast<float> (layer),
                  0.75f + 0.15f * static_cast<float> (layer),
                  roundRobin == 0 ? 1.0 : 1.012,
                  static_cast<std::uint32_t> (97 * piece + 13 * layer + 7 * roundRobin + 1234) };

        switch (static_cast<Piece> (piece))
        {
            case kick:       return makeKick (v);
            case snare:      return makeSnare (v);
            case rim:        return makeRim (v);
            case clap:       return makeClap (v);
            // Louder layers ring longer: 0.03, 0.04 and 0.05 s.
            case closedHat:  return metallic (5292, v.tune, 0.03 + 0.01 * layer, 7000.0, 0.9f * v.amp, v.seed);
            case pedalHat:   return metallic (5292, v.tune, 0.025, 6500.0, 0.6f * v.amp, v.seed);
            case openHat:    return metallic (39690, v.tune, v.is909 ? 0.25 : 0.35, 6500.0, 0.8f * v.amp, v.seed);
            case lowTom:     return makeTom (v, 26460, 95.0f, 0.25f);
            case highTom:    return makeTom (v, 26460, 150.0f, 0.25f);
            case crash:      return metallic (97020, 1.1 * v.tune, 0.7, 4500.0, 0.9f * v.amp, v.seed);
            case ride:       return makeRide (v);
            case rideBell:   return makeBell (v, 52920, 820.0f, 1230.0f, false, 6000.0);
            case tambourine: return makeTambourine (v);
            case cowbell:    return makeBell (v, 15434, 540.0f, 800.0f, true, 4000.0);
            case shaker:     return makeShaker (v);
            case conga:      return makeTom (v, 15434, 230.0f, 0.12f);
            case claves:     return makeClaves (v);
        }

        return makeKick (v);
    }

    void pitchShift (juce::AudioBuffer<float>& buffer, double semitones)
    {
        const auto n = buffer.getNumSamples();
        if (n < 1)
            return;

        // q is the number of source frames per output frame: 12 semitones give 2, so 1000 frames
        // become 500, and -12 give 0.5 and 2000 frames.
        const auto q = std::pow (2.0, semitones / 12.0);
        const auto length = juce::jmax (1, static_cast<int> (n / q));
        juce::AudioBuffer<float> shifted (buffer.getNumChannels(), length);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const auto* x = buffer.getReadPointer (channel);
            auto* y = shifted.getWritePointer (channel);

            for (int j = 0; j < length; ++j)
            {
                const auto p = j * q;
                const auto i = static_cast<int> (p);
                // Both indices stop at the last frame. With 1000 frames at q = 0.5, the last
                // position is 999.5, whose right neighbour would be frame 1000, so frame 999 is
                // held.
                const auto a = x[juce::jmin (i, n - 1)];
                const auto b = x[juce::jmin (i + 1, n - 1)];
                y[j] = a + (b - a) * static_cast<float> (p - i);
            }
        }

        // The frame count changes here, so callers must fetch sizes and sample pointers again.
        buffer = std::move (shifted);
    }

    // Passes on changes and lets a constant die away: at a 5000 Hz cutoff r is about 0.49, so a
    // step to 1 comes out as 0.49, 0.24 and so on.
    void highPass (float* data, int length, double cutoff) noexcept
    {
        const auto r = static_cast<float> (std::exp (-juce::MathConstants<double>::twoPi * cutoff / kitSampleRate));
        float previousIn = 0, previousOut = 0;

        for (int n = 0; n < length; ++n)
        {
            // Kept aside because the output overwrites data[n], while the next step still needs
            // the input.
            const auto x = data[n];
            previousOut = r * (previousOut + x - previousIn);
            previousIn = x;
            data[n] = previousOut;
        }
    }

    void lowPass (float* data, int length, double cutoff) noexcept
    {
        const auto p = static_cast<float> (std::exp (-juce::MathConstants<double>::twoPi * cutoff / kitSampleRate));
        float previous = 0;

        for (int n = 0; n < length; ++n)
        {
            // The weights add up to 1, so a steady input keeps its level. At 3200 Hz p is about
            // 0.63, and a step to 1 climbs 0.37, 0.60 and so on.
            previous = p * previous + (1.0f - p) * data[n];
            data[n] = previous;
        }
    }
}
