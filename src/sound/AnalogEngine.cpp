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

    StereoSample AnalogEngine::next (std::int64_t counter) noexcept
    {
        const auto t = (double) (counter - 1) / sampleRate;

        // The pitch envelope and the vibrato, in semitones, go through one exp2.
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

        auto width = p.width;
        if (p.pwmDepth > 0.0f)
        {
            width = juce::jlimit (0.05f, 0.95f, p.pwmDepth * std::sin (twoPi * pwmPhase) + p.width);
            advancePhase (pwmPhase, pwmIncrement);
        }

        const auto base = pitch * noteIncrement;
        auto left = 0.0f, right = 0.0f;

        for (size_t j = 0; j < (size_t) unison; ++j)
        {
            auto& osc = oscillators[j];
            osc.increment = base * detuneRatio[j];
            const auto s = osc.next (p.wave, width);
            right += rightShare[j] * s;
            left += (1.0f - rightShare[j]) * s;
        }

        left *= unisonGain;
        right *= unisonGain;

        if (p.osc2Level > 0.0f)
        {
            osc2.increment = osc2Ratio * base;
            const auto s = osc2.next (p.osc2Wave, width) * p.osc2Level;
            left += s;
            right += s;
        }

        if (p.subLevel > 0.0f)
        {
            const auto s = p.subLevel * bandLimitedSquare (subPhase, base * 0.5f);
            advancePhase (subPhase, base * 0.5f);
            left += s;
            right += s;
        }

        const auto filterEnvelopeLevel = filterEnvelope.getNextSample();

        if (filtered() && counter % 8 == 0)
            updateFilter (filterEnvelopeLevel);

        if (p.lfoRate > 0.0f)
            advancePhase (lfoPhase, lfoIncrement);

        if (filtered())
        {
            left = leftFilter.process (left, coeffs);
            if (stereo)
                right = rightFilter.process (right, coeffs);
        }

        if (p.drive > 1.0f)
        {
            left = saturate (left * p.drive) * driveNorm;
            if (stereo)
                right = saturate (right * p.drive) * driveNorm;
        }

        return { left, stereo ? right : left };
    }

    void AnalogEngine::render (float* left, float* right, int numSamples, std::int64_t firstCounter) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto sample = next (firstCounter + i);
            left[i] = sample.left;
            right[i] = sample.right;
        }
    }
}
