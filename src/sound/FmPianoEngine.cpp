#include "FmPianoEngine.h"

#include "Oscillator.h"
#include "Saturation.h"

#include <algorithm>
#include <type_traits>

namespace synth
{
    namespace
    {
        constexpr auto inverseTwoPi = 1.0f / juce::MathConstants<float>::twoPi;

        /** e^(2x) clamped as saturateInLoop() clamps it, so that tanh x = (e − 1) / (e + 1). */
        inline float expOfTwice (float x) noexcept
        {
            return detail::expWithinTwenty (std::min (20.0f, std::max (-20.0f, 2.0f * x)));
        }

        /** The per-sample states of one stretch, as the recursive pass leaves them. */
        struct Stretch
        {
            const float* __restrict phases;
            const float* __restrict bellPhases;
            const float* __restrict levels1;
            const float* __restrict levels2;
            const float* __restrict levels3;
            const float* __restrict tremolos;
        };

        // Each pass below is a short loop of its own: one long loop chaining two sines, the saturation and the
        // bell keeps too few samples in flight to hide its latency.

        void sinesOf (float* __restrict out, const float* __restrict phases, int numSamples) noexcept
        {
            for (int i = 0; i < numSamples; ++i)
                out[i] = sinOfPhase (phases[i]);
        }

        /** The carrier, sin (modulator · index + 2π · phase), with the index depth · level + floor per sample. */
        void carriersOf (float* __restrict out, const float* __restrict phases, const float* __restrict modulators,
                         const float* __restrict levels, float depth, float floor, int numSamples) noexcept
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto index = depth * levels[i] + floor;
                out[i] = sinOfPhase (phases[i] + modulators[i] * index * inverseTwoPi);
            }
        }

        // The bell dies within half a second while the body rings on: once its level has reached 0 (it stays
        // there), stretches leave out its sine; adding its zero would not change a sample.

        void electricStretch (float* __restrict out, const Stretch& s, int numSamples, float velocity, bool withBell) noexcept
        {
            float modulators[FmPianoEngine::maxStretch], carriers[FmPianoEngine::maxStretch];
            sinesOf (modulators, s.phases, numSamples);
            carriersOf (carriers, s.phases, modulators, s.levels2, 2.2f * velocity + 0.25f, 0.15f, numSamples);

            if (withBell)
            {
                const auto bellGain = 0.22f * velocity;

                for (int i = 0; i < numSamples; ++i)
                    out[i] = carriers[i] * s.levels1[i] + sinOfPhase (s.bellPhases[i]) * bellGain * s.levels3[i];
            }
            else
            {
                for (int i = 0; i < numSamples; ++i)
                    out[i] = carriers[i] * s.levels1[i];
            }
        }

        void tineStretch (float* __restrict out, const Stretch& s, int numSamples, float velocity, bool withBell) noexcept
        {
            constexpr auto tanhOffset = 0.24491866240370913f; // tanh (0.25)

            float modulators[FmPianoEngine::maxStretch], carriers[FmPianoEngine::maxStretch],
                  saturated[FmPianoEngine::maxStretch];
            sinesOf (modulators, s.phases, numSamples);
            carriersOf (carriers, s.phases, modulators, s.levels2, 1.6f * velocity + 0.35f, 0.45f, numSamples);

            const auto driveDepth = 3.5f * velocity * velocity;

            for (int i = 0; i < numSamples; ++i)
            {
                const auto drive = 1.0f + driveDepth * (0.65f * s.levels2[i] + 0.35f);

                // (tanh (carrier · drive + 0.25) − tanh 0.25) / tanh (drive) over one division.
                const auto ec = expOfTwice (carriers[i] * drive + 0.25f);
                const auto ed = expOfTwice (drive);
                saturated[i] = ((ec - 1.0f) - tanhOffset * (ec + 1.0f)) * (ed + 1.0f) / ((ec + 1.0f) * (ed - 1.0f));
            }

            const auto tremoloOf = [] (float tremoloSin) { return 1.0f - 0.1f * (0.5f + 0.5f * tremoloSin); };

            if (withBell)
            {
                const auto bellGain = 0.18f * velocity;

                for (int i = 0; i < numSamples; ++i)
                    out[i] = (s.levels1[i] * saturated[i] + bellGain * s.levels3[i] * sinOfPhase (s.bellPhases[i]))
                           * tremoloOf (s.tremolos[i]);
            }
            else
            {
                for (int i = 0; i < numSamples; ++i)
                    out[i] = s.levels1[i] * saturated[i] * tremoloOf (s.tremolos[i]);
            }
        }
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
        float out;
        render (&out, 1);
        return out;
    }

    void FmPianoEngine::render (float* out, int numSamples) noexcept
    {
        while (numSamples > 0)
        {
            const auto n = std::min (numSamples, maxStretch);

            if (tinePiano)
                renderTine (out, n);
            else
                renderElectric (out, n);

            out += n;
            numSamples -= n;
        }
    }

    // Both renders run in two passes: the recursive state (phases, double-precision decays, the tremolo's
    // rotation) one sample after another, exactly as before, then the sines and the saturation over the whole
    // stretch in plain arithmetic, which GCC vectorises.

    void FmPianoEngine::renderElectric (float* __restrict out, int numSamples) noexcept
    {
        float phases[maxStretch], bellPhases[maxStretch], levels1[maxStretch], levels2[maxStretch], levels3[maxStretch];
        const auto bellSilent = env3.value == 0.0;

        // A silent bell's phase and level are never read again: its pass keeps them no longer.
        const auto states = [&] (auto withBell)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                phases[i] = phase;
                levels1[i] = env1.get();
                levels2[i] = env2.get();

                advancePhase (phase, increment);
                env1.decay();
                env2.decay();

                if constexpr (decltype (withBell)::value)
                {
                    bellPhases[i] = bellPhase;
                    levels3[i] = env3.get();
                    advancePhase (bellPhase, 14.0f * increment);
                    env3.decay();
                }
            }
        };

        if (bellSilent)
            states (std::false_type());
        else
            states (std::true_type());

        const Stretch stretch { phases, bellPhases, levels1, levels2, levels3, nullptr };

        electricStretch (out, stretch, numSamples, velocity, ! bellSilent);
    }

    void FmPianoEngine::renderTine (float* __restrict out, int numSamples) noexcept
    {
        float phases[maxStretch], bellPhases[maxStretch], levels1[maxStretch], levels2[maxStretch], levels3[maxStretch],
              tremolos[maxStretch];
        const auto bellSilent = env3.value == 0.0;

        const auto states = [&] (auto withBell)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                phases[i] = phase;
                levels2[i] = env2.get();
                tremolos[i] = (float) tremoloSin;

                const auto nextSin = tremoloSin * tremoloStepCos + tremoloCos * tremoloStepSin;
                tremoloCos = tremoloCos * tremoloStepCos - tremoloSin * tremoloStepSin;
                tremoloSin = nextSin;

                advancePhase (phase, increment);
                env1.decay();
                env2.decay();

                // The body's level is the one after this sample's decay.
                levels1[i] = env1.get();

                if constexpr (decltype (withBell)::value)
                {
                    bellPhases[i] = bellPhase;
                    levels3[i] = env3.get();
                    advancePhase (bellPhase, 6.8f * increment);
                    env3.decay();
                }
            }
        };

        if (bellSilent)
            states (std::false_type());
        else
            states (std::true_type());

        const Stretch stretch { phases, bellPhases, levels1, levels2, levels3, tremolos };

        tineStretch (out, stretch, numSamples, velocity, ! bellSilent);
    }
}
