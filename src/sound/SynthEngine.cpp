/*
 * Puts ten sounds behind one voice: start() picks an engine by number and hands it the note, and
 * next() or render() then draws samples from that same engine. Both advance one sample counter,
 * which the analog and subtractive engines receive, so single steps and blocks can follow each
 * other. The mono engines fill one channel that is copied to the other; the analog engine writes
 * both itself.
 */
#include "SynthEngine.h"

#include <algorithm>

namespace synth
{
    EngineStart SynthEngine::start (int newEngine, const EngineNote& note, juce::Random& random) noexcept
    {
        // A number outside 0 to 9 becomes 6 here, so next(), render() and release() later dispatch
        // on the engine that was really started.
        engine = newEngine >= 0 && newEngine <= 9 ? newEngine : 6;
        sampleCounter = 0;

        // Every note draws three phases first, whether its engine uses them or not, so that the draws that follow
        // come in the same order for every engine.
        SubtractiveEngine::Phases phases;
        phases.a = random.nextFloat();
        phases.b = random.nextFloat();
        phases.c = random.nextFloat();

        switch (engine)
        {
            case 0: return partials.startPiano (note, random);
            case 1: return fmPiano.startElectric (note);
            case 2: return subtractive.startPad (note, phases);
            case 3: return subtractive.startStrings (note, phases);
            case 4: return partials.startOrgan (note);
            case 5: return subtractive.startPluck (note, phases);
            case 7: return fmPiano.startTine (note);
            case 8:
            {
                // Clamped before both uses, so the table lookup and the stereo test see the same
                // valid preset.
                const auto preset = juce::jlimit (0, numAnalogPresets - 1, note.preset);
                return analog.start (analogPresets[(size_t) preset], isStereoAnalogPreset (preset), note, random);
            }
            case 9: return fm.start (fmPresets[(size_t) juce::jlimit (0, numFmPresets - 1, note.preset)], note);
            default: return subtractive.startLead (note, phases);
        }
    }

    StereoSample SynthEngine::next() noexcept
    {
        const auto counter = ++sampleCounter;

        const auto mono = [] (float x) { return StereoSample { x, x }; };

        switch (engine)
        {
            case 0:
            case 4:  return mono (partials.next());
            case 1:
            case 7:  return mono (fmPiano.next());
            case 8:  return analog.next (counter);
            case 9:  return mono (fm.next());
            default: return mono (subtractive.next (counter));
        }
    }

    void SynthEngine::render (float* left, float* right, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;

        // Counters start at 1: after 10 samples, a block of 480 covers 11 to 490 and the next call
        // begins at 491.
        const auto firstCounter = sampleCounter + 1;
        sampleCounter += numSamples;

        if (engine == 8)
        {
            analog.render (left, right, numSamples, firstCounter);
            return;
        }

        switch (engine)
        {
            case 0:
            case 4:  partials.render (left, numSamples); break;
            case 1:
            case 7:  fmPiano.render (left, numSamples); break;
            case 9:  fm.render (left, numSamples); break;
            default: subtractive.render (left, numSamples, firstCounter); break;
        }

        std::copy (left, left + numSamples, right);
    }

    void SynthEngine::release() noexcept
    {
        if (engine == 8)
            analog.release();
    }
}
