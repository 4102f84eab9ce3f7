#include "FmPianoEngine.h"

#include "Oscillator.h"
#include "Saturation.h"

namespace synth
{
    namespace
    {
        constexpr auto twoPi = juce::MathConstants<float>::twoPi;
    }

    EngineStart FmPianoEngine::startElectric (const EngineNote& note) noexcept
    {
        start (note, keyScaledTime (3.0, note.note, 24.0, 0.8, 3.5), 0.5, 0.04, false);
        return { 0.30f, { 0.002f, 0.0f, 1.0f, 0.35f } };
    }

    EngineStart FmPianoEngine::startTine (const EngineNote& note) noexcept
    {
        start (note, keyScaledTime (2.2, note.note, 24.0, 0.5, 2.6), 0.22, 0.012, true);
        return { 0.25f, { 0.001f, 0.0f, 1.0f, 0.28f } };
    }

    void FmPianoEngine::start (const EngineNote& note, double decayTime, double indexTime, double bellTime, bool tine) noexcept
    {
        tinePiano = tine;
        velocity = note.velocity;
        sampleRate = note.sampleRate;
        increment = (float) (note.frequency / note.sampleRate);

        const auto tremoloStep = juce::MathConstants<double>::twoPi * 5.6 / sampleRate;
        tremoloSin = 0.0;
        tremoloCos = 1.0;
        tremoloStepSin = std::sin (tremoloStep);
        tremoloStepCos = std::cos (tremoloStep);
        phase = bellPhase = 0.0f;
        env1.start (decayTime, sampleRate);
        env2.start (indexTime, sampleRate);
        env3.start (bellTime, sampleRate);
    }

    float FmPianoEngine::next() noexcept
    {
        return tinePiano ? nextTine() : nextElectric();
    }

    float FmPianoEngine::nextElectric() noexcept
    {
        const auto index = (2.2f * velocity + 0.25f) * env2.get() + 0.15f;
        const auto modulator = std::sin (twoPi * phase);
        const auto carrier = std::sin (modulator * index + twoPi * phase);
        const auto out = carrier * env1.get() + std::sin (twoPi * bellPhase) * 0.22f * velocity * env3.get();

        advancePhase (phase, increment);
        advancePhase (bellPhase, 14.0f * increment);
        env1.decay();
        env2.decay();
        env3.decay();
        return out;
    }

    float FmPianoEngine::nextTine() noexcept
    {
        constexpr auto tanhOffset = 0.24491866240370913f; // tanh (0.25)

        const auto e2 = env2.get();
        const auto index = (1.6f * velocity + 0.35f) * e2 + 0.45f;
        const auto modulator = std::sin (twoPi * phase);
        const auto carrier = std::sin (modulator * index + twoPi * phase);
        const auto drive = 1.0f + 3.5f * velocity * velocity * (0.65f * e2 + 0.35f);
        const auto saturated = (saturate (carrier * drive + 0.25f) - tanhOffset) / saturate (drive);
        const auto bell = 0.18f * velocity * env3.get() * std::sin (twoPi * bellPhase);
        const auto tremolo = 1.0f - 0.1f * (0.5f + 0.5f * (float) tremoloSin);

        const auto nextSin = tremoloSin * tremoloStepCos + tremoloCos * tremoloStepSin;
        tremoloCos = tremoloCos * tremoloStepCos - tremoloSin * tremoloStepSin;
        tremoloSin = nextSin;

        advancePhase (phase, increment);
        advancePhase (bellPhase, 6.8f * increment);
        env1.decay();
        env2.decay();
        env3.decay();
        return (env1.get() * saturated + bell) * tremolo;
    }

    void FmPianoEngine::render (float* out, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = next();
    }
}
