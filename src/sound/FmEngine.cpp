#include "FmEngine.h"

#include "Oscillator.h"

namespace synth
{
    EngineStart FmEngine::start (const FmPreset& preset, const EngineNote& note) noexcept
    {
        p = preset;
        velocity = note.velocity;
        increment = (float) (note.frequency / note.sampleRate);
        phase1 = phase2 = phase3 = 0.0f;

        // A carrier without decay holds its level until the key is released.
        const auto decayTime = p.decay > 0.0f ? keyScaledTime (p.decay, note.note, 24.0, 0.3, 8.0) : 0.0;
        env1.start (decayTime, note.sampleRate);
        env2.start (p.indexTime, note.sampleRate);
        env3.start (p.bellTime, note.sampleRate);

        return { p.level, { p.attack, 0.0f, 1.0f, p.release } };
    }

    float FmEngine::next() noexcept
    {
        constexpr auto twoPi = juce::MathConstants<float>::twoPi;

        const auto index = ((1.0f - p.indexFloor) * env2.get() + p.indexFloor) * (0.55f * velocity + 0.45f) * p.index;
        const auto modulator = std::sin (twoPi * phase1);
        const auto carrier = std::sin (modulator * index + twoPi * phase2) * env1.get();
        const auto out = carrier + std::sin (twoPi * phase3) * p.bellLevel * velocity * env3.get();

        advancePhase (phase1, p.ratio * increment);
        advancePhase (phase2, increment);
        advancePhase (phase3, p.bellRatio * increment);
        env1.decay();
        env2.decay();
        env3.decay();
        return out;
    }

    void FmEngine::render (float* out, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = next();
    }
}
