/*
 * Renders a note as one sine modulating the phase of another, with a third sine added on top, each
 * scaled by its own decaying level. start must come first: it copies the preset, rewinds the
 * phases and launches the levels, which render then carries on from block to block. The preset's
 * overall level and its attack and release go back to the caller and are not applied here.
 */
#include "FmEngine.h"

#include "Oscillator.h"

#include <algorithm>

namespace synth
{
    EngineStart FmEngine::start (const FmPreset& preset, const EngineNote& note) noexcept
    {
        p = preset;
        velocity = note.velocity;
        // Cycles per sample: 441 Hz at 44,100 Hz gives 0.01.
        increment = (float) (note.frequency / note.sampleRate);
        phase1 = phase2 = phase3 = 0.0f;

        // A carrier without decay holds its level until the key is released.
        const auto decayTime = p.decay > 0.0f ? keyScaledTime (p.decay, note.note, 24.0, 0.3, 8.0) : 0.0;
        env1.start (decayTime, note.sampleRate);
        env2.start (p.indexTime, note.sampleRate);
        env3.start (p.bellTime, note.sampleRate);

        // No decay and full sustain, so this envelope shapes only attack and release; the decays
        // come from the three levels.
        return { p.level, { p.attack, 0.0f, 1.0f, p.release } };
    }

    float FmEngine::next() noexcept
    {
        float out;
        render (&out, 1);
        return out;
    }

    void FmEngine::render (float* out, int numSamples) noexcept
    {
        // The phases and levels are running values, still stepped one sample at a time so that they keep their
        // rounding; the three sines (the cost) then run over the stretch in a loop without calls or branches.
        constexpr int stretch = 64;
        constexpr auto cyclesPerRadian = 1.0f / juce::MathConstants<float>::twoPi;

        // Velocity 0 still keeps 45% of the modulation, and 0.5 gives 72.5%, whereas the bell
        // fades to nothing with velocity.
        const auto indexScale = (0.55f * velocity + 0.45f) * p.index;
        const auto bellScale = p.bellLevel * velocity;
        const auto indexFloor = p.indexFloor, indexRange = 1.0f - p.indexFloor;
        const auto inc1 = p.ratio * increment, inc2 = increment, inc3 = p.bellRatio * increment;

        float phases1[stretch], phases2[stretch], phases3[stretch];
        float levels1[stretch], levels2[stretch], levels3[stretch];

        for (int done = 0; done < numSamples; done += stretch)
        {
            const auto n = std::min (stretch, numSamples - done);

            for (int i = 0; i < n; ++i)
            {
                // Stored before advancing, so a note's first sample uses phase 0 and the starting
                // levels.
                phases1[i] = phase1;
                phases2[i] = phase2;
                phases3[i] = phase3;
                levels1[i] = env1.get();
                levels2[i] = env2.get();
                levels3[i] = env3.get();

                advancePhase (phase1, inc1);
                advancePhase (phase2, inc2);
                advancePhase (phase3, inc3);
                env1.decay();
                env2.decay();
                env3.decay();
            }

            auto* const __restrict dest = out + done;

            for (int i = 0; i < n; ++i)
            {
                // Moves from full depth at level 1 down to indexFloor at level 0: a floor of 0.2
                // at level 0.5 gives 0.6.
                const auto index = (indexRange * levels2[i] + indexFloor) * indexScale;
                const auto modulator = sinOfPhase (phases1[i]);
                // The index is in radians but phases count cycles, hence the conversion. The sum
                // can be negative, so sinOfPhase must accept phases outside one cycle.
                const auto carrier = sinOfPhase (modulator * index * cyclesPerRadian + phases2[i]) * levels1[i];
                dest[i] = carrier + sinOfPhase (phases3[i]) * bellScale * levels3[i];
            }
        }
    }
}
