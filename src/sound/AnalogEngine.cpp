#include "AnalogEngine.h"

#include "DecayingLevel.h"
#include "Saturation.h"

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
        // of samples vectorises. Each gives exactly the value of its counterpart there.
        inline float sawInLoop (float phase, float increment) noexcept
        {
            const auto low = phase < increment;
            const auto high = phase > 1.0f - increment;
            const auto below = phase - 1.0f;
            const auto u = (low ? phase : below) / increment;

            // Both corrections are worked out and one is picked, so that the choice is a select, not a branch.
            const auto afterWrap = 2.0f * u - u * u - 1.0f;
            const auto beforeWrap = u * u + 2.0f * u + 1.0f;
            const auto correction = low ? afterWrap : (high ? beforeWrap : 0.0f);
            return 2.0f * phase - 1.0f - correction;
        }

        inline float shiftedInLoop (float phase, float offset) noexcept
        {
            const auto p = phase + offset;
            const auto wrapped = p - 1.0f;
            return p >= 1.0f ? wrapped : p;
        }

        template <int waveform>
        inline float waveInLoop (float phase, float increment, float width) noexcept
        {
            if constexpr (waveform == sawWave)
                return sawInLoop (phase, increment);
            else if constexpr (waveform == squareWave)
                return (sawInLoop (phase, increment) - sawInLoop (shiftedInLoop (phase, 0.5f), increment)) * 0.5f;
            else if constexpr (waveform == pulseWave)
                return (sawInLoop (phase, increment) - sawInLoop (shiftedInLoop (phase, width), increment)) * 0.5f
                     + (width - 0.5f);
            else if constexpr (waveform == sineWave)
                return sinOfPhase (phase);
            else
                return 4.0f * std::abs (phase - 0.5f) - 1.0f;
        }

        /** Adds `leftGain` and `rightGain` times the oscillator's wave over the stretch to `left` and `right`; the
            oscillator's increment is `ratio` times the stretch's base increments.
        */
        template <int waveform>
        void addWave (Oscillator& osc, float ratio, const float* __restrict base, const float* __restrict widths,
                      float leftGain, float rightGain, float* __restrict left, float* __restrict right, int numSamples) noexcept
        {
            alignas (16) float increments[chunkLength];
            alignas (16) float phases[chunkLength];

            for (int i = 0; i < numSamples; ++i)
                increments[i] = base[i] * ratio;

            // The phase is a running sum, rounded sample by sample as it always was: the one serial part.
            auto phase = osc.phase;
            for (int i = 0; i < numSamples; ++i)
            {
                phases[i] = phase;
                advancePhase (phase, increments[i]);
            }
            osc.phase = phase;
            osc.increment = increments[numSamples - 1];

            for (int i = 0; i < numSamples; ++i)
            {
                const auto s = waveInLoop<waveform> (phases[i], increments[i], widths[i]);
                right[i] += rightGain * s;
                left[i] += leftGain * s;
            }
        }

        void addOscillator (int waveform, Oscillator& osc, float ratio, const float* base, const float* widths,
                            float leftGain, float rightGain, float* left, float* right, int numSamples) noexcept
        {
            switch (waveform)
            {
                case sawWave:    addWave<sawWave>    (osc, ratio, base, widths, leftGain, rightGain, left, right, numSamples); break;
                case squareWave: addWave<squareWave> (osc, ratio, base, widths, leftGain, rightGain, left, right, numSamples); break;
                case pulseWave:  addWave<pulseWave>  (osc, ratio, base, widths, leftGain, rightGain, left, right, numSamples); break;
                case sineWave:   addWave<sineWave>   (osc, ratio, base, widths, leftGain, rightGain, left, right, numSamples); break;
                default:         addWave<triangleWave> (osc, ratio, base, widths, leftGain, rightGain, left, right, numSamples); break;
            }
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
        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (double) (firstCounter + i - 1) / sampleRate;

            auto semitones = 0.0f;
            if (p.pitchAmount != 0.0f)
            {
                semitones = p.pitchAmount * (float) pitchLevel;
                pitchLevel *= pitchMultiplier;
                if (pitchLevel < silentLevel)
                    pitchLevel = 0.0;
            }

            if (p.vibDepth > 0.0f && t > p.vibDelay)
            {
                const auto fadeIn = (float) std::min (2.0 * (t - p.vibDelay), 1.0);
                auto cycles = p.vibRate * t;
                cycles -= std::floor (cycles);
                semitones += std::sin (twoPi * (float) cycles) * p.vibDepth * fadeIn * 0.01f; // cents to semitones
            }

            const auto pitch = semitones != 0.0f ? std::exp2 (semitones * (1.0f / 12.0f)) : 1.0f;
            base[i] = pitch * noteIncrement;
        }
    }

    void AnalogEngine::fillWidths (float* widths, int numSamples) noexcept
    {
        if (p.pwmDepth <= 0.0f)
        {
            std::fill (widths, widths + numSamples, p.width);
            return;
        }

        alignas (16) float phases[chunkLength];
        for (int i = 0; i < numSamples; ++i)
        {
            phases[i] = pwmPhase;
            advancePhase (pwmPhase, pwmIncrement);
        }

        const auto depth = p.pwmDepth, centre = p.width;
        for (int i = 0; i < numSamples; ++i)
        {
            const auto w = depth * sinOfPhase (phases[i]) + centre;
            widths[i] = w < 0.05f ? 0.05f : (w > 0.95f ? 0.95f : w);
        }
    }

    void AnalogEngine::filterChunk (float* left, float* right, int numSamples, std::int64_t firstCounter) noexcept
    {
        // A serial recurrence per channel; the coefficients follow the envelope every 8 samples, on the same
        // counters whatever the block size.
        for (int i = 0; i < numSamples; ++i)
        {
            const auto filterEnvelopeLevel = filterEnvelope.getNextSample();

            if ((firstCounter + i) % 8 == 0)
                updateFilter (filterEnvelopeLevel);

            if (p.lfoRate > 0.0f)
                advancePhase (lfoPhase, lfoIncrement);

            left[i] = leftFilter.process (left[i], coeffs);
            if (stereo)
                right[i] = rightFilter.process (right[i], coeffs);
        }
    }

    void AnalogEngine::renderChunk (float* __restrict left, float* __restrict right, int numSamples, std::int64_t firstCounter) noexcept
    {
        alignas (16) float base[chunkLength];
        alignas (16) float widths[chunkLength];

        fillIncrements (base, numSamples, firstCounter);
        fillWidths (widths, numSamples);

        std::fill (left, left + numSamples, 0.0f);
        std::fill (right, right + numSamples, 0.0f);

        for (size_t j = 0; j < (size_t) unison; ++j)
            addOscillator (p.wave, oscillators[j], detuneRatio[j], base, widths, 1.0f - rightShare[j], rightShare[j], left, right, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            left[i] *= unisonGain;
            right[i] *= unisonGain;
        }

        if (p.osc2Level > 0.0f)
            addOscillator (p.osc2Wave, osc2, osc2Ratio, base, widths, p.osc2Level, p.osc2Level, left, right, numSamples);

        if (p.subLevel > 0.0f)
        {
            Oscillator sub { subPhase, 0.0f };
            addWave<squareWave> (sub, 0.5f, base, widths, p.subLevel, p.subLevel, left, right, numSamples);
            subPhase = sub.phase;
        }

        if (filtered())
            filterChunk (left, right, numSamples, firstCounter);

        if (p.drive > 1.0f)
        {
            const auto drive = p.drive, norm = driveNorm;
            for (int i = 0; i < numSamples; ++i)
                left[i] = saturateInLoop (left[i] * drive) * norm;

            if (stereo)
                for (int i = 0; i < numSamples; ++i)
                    right[i] = saturateInLoop (right[i] * drive) * norm;
        }

        if (! stereo)
            std::copy (left, left + numSamples, right);
    }
}
