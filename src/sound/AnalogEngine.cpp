#include "AnalogEngine.h"

#include "DecayingLevel.h"
#include "RoundedFunctions.h"
#include "Saturation.h"
#include "WideLoops.h"

#include <bit>

namespace synth
{
    namespace
    {
        constexpr auto twoPi = juce::MathConstants<float>::twoPi;
    }

    EngineStart AnalogEngine::start (const AnalogPreset& preset, bool stereoPreset, const EngineNote& note, juce::Random& random) noexcept
    {
        p = preset;
        sampleRate = note.sampleRate;
        velocity = note.velocity;
        noteIncrement = (float) (note.frequency / sampleRate);
        pwmIncrement = (float) (p.pwmRate / sampleRate);
        lfoIncrement = (float) (p.lfoRate / sampleRate);
        noteNumber = note.note;

        unison = juce::jlimit (1, maxUnison, p.voices);
        unisonGain = 2.0f / std::sqrt ((float) unison);

        for (int j = 0; j < maxUnison; ++j)
        {
            const auto index = (size_t) j;
            oscillators[index].phase = random.nextFloat();

            // Oscillator j sits at q = −1 … +1 across the detune; even ones lean left, odd ones right.
            const auto q = unison < 2 ? 0.0f : 2.0f * (float) j / (float) (unison - 1) - 1.0f;
            detuneRatio[index] = std::exp2 (q * p.detune / 2.0f / 1200.0f);
            reciprocalRatio[index] = 1.0f / detuneRatio[index];
            const auto pan = (j % 2 == 0 ? -0.5f : 0.5f) * p.spread;
            rightShare[index] = unison >= 2 ? 0.5f + pan : 0.5f;
        }

        osc2.phase = random.nextFloat();
        osc2Ratio = std::exp2 (p.osc2Interval / 12.0f);
        subPhase = 0.0f;
        leftFilter.reset();
        rightFilter.reset();

        filterEnvelope.setSampleRate (sampleRate);
        filterEnvelope.setParameters ({ p.filterAttack, p.filterDecay, p.filterSustain, p.filterRelease });
        filterEnvelope.reset();
        filterEnvelope.noteOn();

        lfoPhase = random.nextFloat();
        pwmPhase = random.nextFloat();

        pitchLevel = 1.0;
        pitchMultiplier = p.pitchTime > 0.0f ? DecayingLevel::decayMultiplier (0.35 * p.pitchTime, sampleRate) : 0.0;

        stereo = stereoPreset && p.spread > 0.0f;
        driveNorm = p.drive > 1.0f ? 1.0f / std::tanh (p.drive) : 1.0f;

        damping = (float) (1.0 / (9.0 * p.resonance + 0.6));
        piOverRate = (float) (juce::MathConstants<double>::pi / sampleRate);
        nyquistGuard = (float) (0.45 * sampleRate);

        // The filter is set for the envelope's start (level 0) and then follows it every 8 samples.
        // That first set comes from the library's functions, not the stretch's polynomials: it is never taken for
        // one of theirs.
        coefficientsLevelKnown = false;
        if (filtered())
            updateFilter (0.0f);

        return { p.level, { p.attack, p.decay, p.sustainLevel, p.releaseTime } };
    }

    void AnalogEngine::updateFilter (float filterEnvelopeLevel) noexcept
    {
        auto octaves = (velocity - 0.6f) * p.velAmount
                     + filterEnvelopeLevel * p.envAmount
                     + (float) (noteNumber - 60) * p.keyTrack / 12.0f;

        if (p.lfoDepth > 0.0f)
            octaves += (1.0f - std::cos (twoPi * lfoPhase)) * p.lfoDepth / 2.0f;

        // In float: the coefficients follow the envelope every 8 samples, and a float's resolution in the cutoff
        // is far below a cent.
        const auto cutoff = juce::jlimit (30.0f, nyquistGuard, p.cutoff * std::exp2 (octaves));
        const auto g = std::tan (piOverRate * cutoff);
        const auto a1 = 1.0f / (1.0f + g * (g + damping));
        const auto a2 = g * a1;
        coeffs = { a1, a2, g * a2 };
    }

    namespace
    {
        constexpr int chunkLength = AnalogEngine::chunkLength;

        // The band-limited waveforms of Oscillator.h with their branches as selects, so that a loop over a stretch
        // of samples vectorises. Each follows its counterpart there but for the wrap correction's slope, taken as a
        // product with a given reciprocal.

        // The wrap correction: −(u − 1)² just after the wrap, (u + 1)² just before it, 0 elsewhere. With d = u ∓ 1
        // negative after the wrap and positive before it, both are d · |d|: one product instead of both polynomials.
        inline float wrapCorrectionInLoop (float phase, float increment, float reciprocal) noexcept
        {
            const auto low = phase < increment;
            const auto high = phase > 1.0f - increment;
            const auto below = phase - 1.0f;
            const auto u = (low ? phase : below) * reciprocal;
            const auto d = u + (low ? -1.0f : 1.0f);
            const auto signedSquare = d * std::abs (d);
            return (low || high) ? signedSquare : 0.0f;
        }

        inline float sawInLoop (float phase, float increment, float reciprocal) noexcept
        {
            return 2.0f * phase - 1.0f - wrapCorrectionInLoop (phase, increment, reciprocal);
        }

        // Half the difference of two saws `width` apart plus (width − 0.5): their ramps cancel to ±0.5, leaving
        // the step and the two wrap corrections.
        inline float pulseInLoop (float phase, float increment, float reciprocal, float width) noexcept
        {
            const auto raw = phase + width;
            const auto wrapped = raw >= 1.0f;
            const auto shifted = wrapped ? raw - 1.0f : raw;
            const auto step = wrapped ? 0.5f : -0.5f;
            return step + 0.5f * (wrapCorrectionInLoop (shifted, increment, reciprocal)
                                  - wrapCorrectionInLoop (phase, increment, reciprocal));
        }

        template <int waveform>
        [[gnu::always_inline]]
        inline float waveInLoop (float phase, float increment, float reciprocal, float width) noexcept
        {
            if constexpr (waveform == sawWave)
            {
                return sawInLoop (phase, increment, reciprocal);
            }
            else if constexpr (waveform == squareWave)
            {
                return pulseInLoop (phase, increment, reciprocal, 0.5f);
            }
            else if constexpr (waveform == pulseWave)
            {
                return pulseInLoop (phase, increment, reciprocal, width);
            }
            else if constexpr (waveform == sineWave)
            {
                return sinOfPhase (phase);
            }
            else
            {
                return 4.0f * std::abs (phase - 0.5f) - 1.0f;
            }
        }

        /** tan (x) for 0 ≤ x ≤ 0.45 π (the filter's warped cutoff) in plain arithmetic: sine over cosine, each
            through its Taylor polynomial (error below 1e-9 on that range).
        */
        inline float tanOfAngle (float x) noexcept
        {
            const auto x2 = x * x;
            auto c = 1.0f / 87178291200.0f;
            c = c * x2 - 1.0f / 479001600.0f;
            c = c * x2 + 1.0f / 3628800.0f;
            c = c * x2 - 1.0f / 40320.0f;
            c = c * x2 + 1.0f / 720.0f;
            c = c * x2 - 1.0f / 24.0f;
            c = c * x2 + 0.5f;
            c = 1.0f - c * x2;
            return sinOfAngle (x) / c;
        }

        /** One oscillator over a stretch: its increment and its phase (before the step) at each sample. */
        struct Stretch
        {
            alignas (16) float increments[chunkLength];
            alignas (16) float phases[chunkLength];
        };

        constexpr int maxOscillators = AnalogEngine::maxUnison + 3; // the unison, the second, the sub and the PWM

        /** The phases are running sums, rounded sample by sample as they always were: the one serial part. The
            oscillators step side by side, so that their chains overlap in the processor.
        */
        template <int count>
        [[gnu::always_inline]]
        inline void stepPhases (float* const* phaseOf, Stretch* stretches, int numSamples) noexcept
        {
            float phases[(size_t) count];
            for (int k = 0; k < count; ++k)
                phases[k] = *phaseOf[k];

            for (int i = 0; i < numSamples; ++i)
                for (int k = 0; k < count; ++k)
                {
                    stretches[k].phases[i] = phases[k];
                    advancePhase (phases[k], stretches[k].increments[i]);
                }

            for (int k = 0; k < count; ++k)
                *phaseOf[k] = phases[k];
        }

        QUORVELLE_WIDE_LOOPS
        void stepPhases (int count, float* const* phaseOf, Stretch* stretches, int numSamples) noexcept
        {
            switch (count)
            {
                case 1: stepPhases<1> (phaseOf, stretches, numSamples); break;
                case 2: stepPhases<2> (phaseOf, stretches, numSamples); break;
                case 3: stepPhases<3> (phaseOf, stretches, numSamples); break;
                case 4: stepPhases<4> (phaseOf, stretches, numSamples); break;
                case 5: stepPhases<5> (phaseOf, stretches, numSamples); break;
                case 6: stepPhases<6> (phaseOf, stretches, numSamples); break;
                case 7: stepPhases<7> (phaseOf, stretches, numSamples); break;
                case 8: stepPhases<8> (phaseOf, stretches, numSamples); break;
                case 9: stepPhases<9> (phaseOf, stretches, numSamples); break;
                default: stepPhases<maxOscillators> (phaseOf, stretches, numSamples); break;
            }
        }

        /** Adds `leftGain` and `rightGain` times the oscillator's wave over the stretch to `left` and `right`; the
            oscillator's increments are a fixed ratio times the base increments, whose reciprocals are
            `baseReciprocals`, and `reciprocalRatio` is one over that ratio. One division per sample shared by all
            oscillators instead of one each: the wrap correction's slope is then a rounding step off at most, far
            below what can be heard.
        */
        template <int waveform>
        [[gnu::always_inline]]
        inline void addWave (const Stretch& stretch, const float* __restrict widths, const float* __restrict baseReciprocals,
                      float reciprocalRatio, float leftGain, float rightGain,
                      float* __restrict left, float* __restrict right, int numSamples) noexcept
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto s = waveInLoop<waveform> (stretch.phases[i], stretch.increments[i], baseReciprocals[i] * reciprocalRatio, widths[i]);
                right[i] += rightGain * s;
                left[i] += leftGain * s;
            }
        }

        QUORVELLE_WIDE_LOOPS
        void addWave (int waveform, const Stretch& stretch, const float* widths, const float* baseReciprocals,
                      float reciprocalRatio, float leftGain, float rightGain, float* left, float* right, int numSamples) noexcept
        {
            switch (waveform)
            {
                case sawWave:    addWave<sawWave>      (stretch, widths, baseReciprocals, reciprocalRatio, leftGain, rightGain, left, right, numSamples); break;
                case squareWave: addWave<squareWave>   (stretch, widths, baseReciprocals, reciprocalRatio, leftGain, rightGain, left, right, numSamples); break;
                case pulseWave:  addWave<pulseWave>    (stretch, widths, baseReciprocals, reciprocalRatio, leftGain, rightGain, left, right, numSamples); break;
                case sineWave:   addWave<sineWave>     (stretch, widths, baseReciprocals, reciprocalRatio, leftGain, rightGain, left, right, numSamples); break;
                default:         addWave<triangleWave> (stretch, widths, baseReciprocals, reciprocalRatio, leftGain, rightGain, left, right, numSamples); break;
            }
        }

        /** Writes the unison's mix over the stretch to `left` and `right`: all oscillators in one pass, summed in
            their order from zero and then scaled by `gain`, as adding them one by one onto a cleared stretch would.
        */
        template <int waveform, int count>
        [[gnu::always_inline]]
        inline void writeUnison (const Stretch* stretches, const float* __restrict widths, const float* __restrict baseReciprocals,
                          const float* reciprocalRatios, const float* rightShares, float gain,
                          float* __restrict left, float* __restrict right, int numSamples) noexcept
        {
            float ratios[(size_t) count], leftGains[(size_t) count], rightGains[(size_t) count];
            for (int k = 0; k < count; ++k)
            {
                ratios[k] = reciprocalRatios[k];
                rightGains[k] = rightShares[k];
                leftGains[k] = 1.0f - rightShares[k];
            }

            for (int i = 0; i < numSamples; ++i)
            {
                auto l = 0.0f, r = 0.0f;
                for (int k = 0; k < count; ++k)
                {
                    const auto s = waveInLoop<waveform> (stretches[k].phases[i], stretches[k].increments[i], baseReciprocals[i] * ratios[k], widths[i]);
                    r += rightGains[k] * s;
                    l += leftGains[k] * s;
                }

                left[i] = l * gain;
                right[i] = r * gain;
            }
        }

        template <int waveform>
        [[gnu::always_inline]]
        inline void writeUnison (int count, const Stretch* stretches, const float* widths, const float* baseReciprocals,
                          const float* reciprocalRatios, const float* rightShares, float gain, float* left, float* right, int numSamples) noexcept
        {
            switch (count)
            {
                case 1:  writeUnison<waveform, 1> (stretches, widths, baseReciprocals, reciprocalRatios, rightShares, gain, left, right, numSamples); break;
                case 2:  writeUnison<waveform, 2> (stretches, widths, baseReciprocals, reciprocalRatios, rightShares, gain, left, right, numSamples); break;
                case 3:  writeUnison<waveform, 3> (stretches, widths, baseReciprocals, reciprocalRatios, rightShares, gain, left, right, numSamples); break;
                case 4:  writeUnison<waveform, 4> (stretches, widths, baseReciprocals, reciprocalRatios, rightShares, gain, left, right, numSamples); break;
                case 5:  writeUnison<waveform, 5> (stretches, widths, baseReciprocals, reciprocalRatios, rightShares, gain, left, right, numSamples); break;
                case 6:  writeUnison<waveform, 6> (stretches, widths, baseReciprocals, reciprocalRatios, rightShares, gain, left, right, numSamples); break;
                default: writeUnison<waveform, AnalogEngine::maxUnison> (stretches, widths, baseReciprocals, reciprocalRatios, rightShares, gain, left, right, numSamples); break;
            }
        }

        QUORVELLE_WIDE_LOOPS
        void writeUnison (int waveform, int count, const Stretch* stretches, const float* widths, const float* baseReciprocals,
                          const float* reciprocalRatios, const float* rightShares, float gain, float* left, float* right, int numSamples) noexcept
        {
            switch (waveform)
            {
                case sawWave:    writeUnison<sawWave>      (count, stretches, widths, baseReciprocals, reciprocalRatios, rightShares, gain, left, right, numSamples); break;
                case squareWave: writeUnison<squareWave>   (count, stretches, widths, baseReciprocals, reciprocalRatios, rightShares, gain, left, right, numSamples); break;
                case pulseWave:  writeUnison<pulseWave>    (count, stretches, widths, baseReciprocals, reciprocalRatios, rightShares, gain, left, right, numSamples); break;
                case sineWave:   writeUnison<sineWave>     (count, stretches, widths, baseReciprocals, reciprocalRatios, rightShares, gain, left, right, numSamples); break;
                default:         writeUnison<triangleWave> (count, stretches, widths, baseReciprocals, reciprocalRatios, rightShares, gain, left, right, numSamples); break;
            }
        }

        QUORVELLE_WIDE_LOOPS
        void fillStretchIncrements (Stretch& stretch, const float* __restrict base, float ratio, int numSamples) noexcept
        {
            for (int i = 0; i < numSamples; ++i)
                stretch.increments[i] = base[i] * ratio;
        }

        QUORVELLE_WIDE_LOOPS
        void fillReciprocals (float* __restrict reciprocals, const float* __restrict values, int numSamples) noexcept
        {
            for (int i = 0; i < numSamples; ++i)
                reciprocals[i] = 1.0f / values[i];
        }

        /** Pulse widths `depth` · sin (2π · phase) + `centre`, held to 0.05 … 0.95. */
        QUORVELLE_WIDE_LOOPS
        void fillModulatedWidths (float* __restrict widths, const float* __restrict phases, float depth, float centre, int numSamples) noexcept
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto w = depth * sinOfPhase (phases[i]) + centre;
                widths[i] = std::min (0.95f, std::max (0.05f, w));
            }
        }

        QUORVELLE_WIDE_LOOPS
        void driveStretch (float* samples, float drive, float norm, int numSamples) noexcept
        {
            for (int i = 0; i < numSamples; ++i)
                samples[i] = saturateInLoop (samples[i] * drive) * norm;
        }
    }

    StereoSample AnalogEngine::next (std::int64_t counter) noexcept
    {
        StereoSample sample;
        renderChunk (&sample.left, &sample.right, 1, counter);
        return sample;
    }

    void AnalogEngine::render (float* left, float* right, int numSamples, std::int64_t firstCounter) noexcept
    {
        for (int done = 0; done < numSamples;)
        {
            const auto n = std::min (chunkLength, numSamples - done);
            renderChunk (left + done, right + done, n, firstCounter + done);
            done += n;
        }
    }

    QUORVELLE_WIDE_LOOPS
    void AnalogEngine::fillIncrements (float* base, int numSamples, std::int64_t firstCounter) noexcept
    {
        const auto gliding = p.pitchAmount != 0.0f && pitchLevel != 0.0;
        const auto vibrating = p.vibDepth > 0.0f && (double) (firstCounter + numSamples - 2) / sampleRate > p.vibDelay;

        if (! gliding && ! vibrating)
        {
            std::fill (base, base + numSamples, noteIncrement);
            return;
        }

        // The pitch envelope and the vibrato, in semitones, go through one exp2 per sample.
        alignas (16) float semitones[chunkLength];

        if (p.pitchAmount != 0.0f)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                semitones[i] = p.pitchAmount * (float) pitchLevel;
                pitchLevel *= pitchMultiplier;
                if (pitchLevel < silentLevel)
                    pitchLevel = 0.0;
            }
        }
        else
        {
            std::fill (semitones, semitones + numSamples, 0.0f);
        }

        if (vibrating)
        {
            // Without calls: the counter as a double sum (exact below 2^53), the whole cycles taken off by the
            // rounding trick (exact below 2^51), the sine and the power rounded once from double.
            constexpr auto roundingShift = 6755399441055744.0; // 1.5 · 2^52
            const auto firstTime = (double) (firstCounter - 1);
            const auto delay = (double) p.vibDelay, rate = (double) p.vibRate;
            const auto depth = p.vibDepth;

            for (int i = 0; i < numSamples; ++i)
            {
                const auto t = (firstTime + (double) i) / sampleRate;
                const auto fadeIn = (float) std::min (2.0 * (t - delay), 1.0);
                const auto cycles = rate * t;
                const auto nearest = (cycles + roundingShift) - roundingShift;
                const auto whole = nearest > cycles ? nearest - 1.0 : nearest;
                const auto vibrato = rounded::sin (twoPi * (float) (cycles - whole)) * depth * fadeIn * 0.01f; // cents to semitones
                const auto withVibrato = semitones[i] + vibrato;
                semitones[i] = t > delay ? withVibrato : semitones[i];
            }
        }

        for (int i = 0; i < numSamples; ++i)
        {
            const auto pitch = semitones[i] != 0.0f ? rounded::exp2 (semitones[i] * (1.0f / 12.0f)) : 1.0f;
            base[i] = pitch * noteIncrement;
        }
    }

    void AnalogEngine::fillWidths (float* widths, const float* phases, int numSamples) noexcept
    {
        if (phases == nullptr)
        {
            std::fill (widths, widths + numSamples, p.width);
            return;
        }

        fillModulatedWidths (widths, phases, p.pwmDepth, p.width, numSamples);
    }

    QUORVELLE_WIDE_LOOPS
    void AnalogEngine::filterChunk (float* left, float* right, int numSamples, std::int64_t firstCounter) noexcept
    {
        // The coefficients follow the envelope every 8 samples, on the same counters whatever the block size: the
        // envelope and the LFO are stepped first, the coefficient sets of the stretch worked out together.
        constexpr int maxUpdates = chunkLength / 8 + 1;
        int updateAt[maxUpdates + 1];
        alignas (16) float octaves[maxUpdates];
        alignas (16) float lfoPhases[maxUpdates];
        alignas (16) float levels[chunkLength];
        auto updates = 0;

        filterEnvelope.render (levels, numSamples);

        const auto firstUpdate = (int) ((8 - (firstCounter % 8 + 8) % 8) % 8);
        for (int i = firstUpdate; i < numSamples; i += 8)
        {
            updateAt[updates] = i;
            octaves[updates] = levels[i];
            ++updates;
        }

        if (p.lfoRate > 0.0f)
        {
            // The LFO's phase is a running sum, stepped sample by sample as always.
            auto u = 0;
            for (int i = 0; i < numSamples; ++i)
            {
                if (u < updates && updateAt[u] == i)
                    lfoPhases[u++] = lfoPhase;

                advancePhase (lfoPhase, lfoIncrement);
            }
        }
        else
        {
            std::fill (lfoPhases, lfoPhases + updates, lfoPhase);
        }

        updateAt[updates] = numSamples;

        const auto lfoDepth = p.lfoDepth > 0.0f ? p.lfoDepth : 0.0f;

        // Through the sustain, without an LFO, every update would give the set already held: the same inputs
        // through the same arithmetic. The stretch then runs on it in one go.
        if (lfoDepth == 0.0f && coefficientsLevelKnown)
        {
            auto unchanged = true;
            for (int u = 0; u < updates; ++u)
                unchanged = unchanged && std::bit_cast<std::uint32_t> (octaves[u]) == std::bit_cast<std::uint32_t> (coefficientsLevel);

            if (unchanged)
            {
                filterStretch (left, right, numSamples);
                return;
            }
        }

        if (updates > 0)
        {
            coefficientsLevel = octaves[updates - 1];
            coefficientsLevelKnown = true;
        }

        alignas (16) float a1s[maxUpdates], a2s[maxUpdates], a3s[maxUpdates];
        const auto fixedOctaves = (velocity - 0.6f) * p.velAmount;
        const auto keyOctaves = (float) (noteNumber - 60) * p.keyTrack / 12.0f;

        for (int u = 0; u < updates; ++u)
        {
            // The LFO term is added when there is an LFO only: adding a zero could turn −0 into +0, nothing more,
            // but keeps the sum as it always was.
            auto o = fixedOctaves + octaves[u] * p.envAmount + keyOctaves;
            const auto lfo = (1.0f - sinOfPhase (lfoPhases[u] + 0.25f)) * lfoDepth / 2.0f;
            o = lfoDepth > 0.0f ? o + lfo : o;

            const auto raised = p.cutoff * detail::expWithinTwenty (std::min (28.0f, std::max (-28.0f, o)) * 0.693147181f);
            const auto cutoff = std::min (nyquistGuard, std::max (30.0f, raised));
            const auto g = tanOfAngle (piOverRate * cutoff);
            const auto a1 = 1.0f / (1.0f + g * (g + damping));
            const auto a2 = g * a1;
            a1s[u] = a1;
            a2s[u] = a2;
            a3s[u] = g * a2;
        }

        // Before the first update of the stretch the last set of the previous one holds.
        auto start = 0;
        for (int u = -1; u < updates; ++u)
        {
            if (u >= 0)
                coeffs = { a1s[u], a2s[u], a3s[u] };

            const auto end = updateAt[u + 1];
            filterStretch (left + start, right + start, end - start);
            start = end;
        }
    }

    QUORVELLE_WIDE_LOOPS
    void AnalogEngine::filterStretch (float* left, float* right, int numSamples) noexcept
    {
        // The filter's state update as one 2 × 2 step: the same filter, with a shorter chain of dependent
        // operations from one sample to the next than its usual form.
        const auto a1 = coeffs.a1, a2 = coeffs.a2, a3 = coeffs.a3;
        const auto m11 = 2.0f * a1 - 1.0f, m12 = -2.0f * a2, b1 = 2.0f * a2;
        const auto m21 = 2.0f * a2, m22 = 1.0f - 2.0f * a3, b2 = 2.0f * a3;

        const auto step = [&] (float& s1, float& s2, float& x)
        {
            const auto in = x;
            x = s2 + a2 * s1 + a3 * (in - s2);
            const auto n1 = b1 * in + m11 * s1 + m12 * s2;
            const auto n2 = b2 * in + m21 * s1 + m22 * s2;
            s1 = n1;
            s2 = n2;
        };

        auto l1 = leftFilter.s1, l2 = leftFilter.s2;

        if (stereo)
        {
            // Both channels in one loop, so that their two chains overlap.
            auto r1 = rightFilter.s1, r2 = rightFilter.s2;
            for (int i = 0; i < numSamples; ++i)
            {
                step (l1, l2, left[i]);
                step (r1, r2, right[i]);
            }
            rightFilter.s1 = r1;
            rightFilter.s2 = r2;
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
                step (l1, l2, left[i]);
        }

        leftFilter.s1 = l1;
        leftFilter.s2 = l2;
    }

    void AnalogEngine::renderChunk (float* __restrict left, float* __restrict right, int numSamples, std::int64_t firstCounter) noexcept
    {
        alignas (16) float base[chunkLength];
        alignas (16) float widths[chunkLength];

        fillIncrements (base, numSamples, firstCounter);

        Stretch stretches[maxOscillators];
        float* phaseOf[maxOscillators];
        auto count = 0;

        for (size_t j = 0; j < (size_t) unison; ++j, ++count)
        {
            fillStretchIncrements (stretches[count], base, detuneRatio[j], numSamples);
            phaseOf[count] = &oscillators[j].phase;
        }

        const auto second = p.osc2Level > 0.0f ? count++ : -1;
        if (second >= 0)
        {
            fillStretchIncrements (stretches[second], base, osc2Ratio, numSamples);
            phaseOf[second] = &osc2.phase;
        }

        const auto sub = p.subLevel > 0.0f ? count++ : -1;
        if (sub >= 0)
        {
            fillStretchIncrements (stretches[sub], base, 0.5f, numSamples);
            phaseOf[sub] = &subPhase;
        }

        const auto pwm = p.pwmDepth > 0.0f ? count++ : -1;
        if (pwm >= 0)
        {
            std::fill (stretches[pwm].increments, stretches[pwm].increments + numSamples, pwmIncrement);
            phaseOf[pwm] = &pwmPhase;
        }

        stepPhases (count, phaseOf, stretches, numSamples);
        fillWidths (widths, pwm >= 0 ? stretches[pwm].phases : nullptr, numSamples);

        alignas (16) float baseReciprocals[chunkLength];
        fillReciprocals (baseReciprocals, base, numSamples);

        writeUnison (p.wave, unison, stretches, widths, baseReciprocals, reciprocalRatio.data(), rightShare.data(), unisonGain,
                     left, right, numSamples);

        if (second >= 0)
            addWave (p.osc2Wave, stretches[second], widths, baseReciprocals, 1.0f / osc2Ratio, p.osc2Level, p.osc2Level, left, right, numSamples);

        if (sub >= 0)
            addWave (squareWave, stretches[sub], widths, baseReciprocals, 2.0f, p.subLevel, p.subLevel, left, right, numSamples);

        if (filtered())
            filterChunk (left, right, numSamples, firstCounter);

        if (p.drive > 1.0f)
        {
            driveStretch (left, p.drive, driveNorm, numSamples);
            if (stereo)
                driveStretch (right, p.drive, driveNorm, numSamples);
        }

        if (! stereo)
            std::copy (left, left + numSamples, right);
    }
}
