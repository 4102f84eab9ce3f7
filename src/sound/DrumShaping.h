#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace drums
{
    /** Keeps the first min(length, keep) frames, the last min(length, fade) of them faded out linearly. */
    void fadeTrim (juce::AudioBuffer<float>& sound, int keep, int fade);

    /** tanh (k x) / tanh (k): full scale stays full scale. */
    void saturate (juce::AudioBuffer<float>& sound, float k);

    /** Rounds to `levels` steps per unit; with hold, each odd frame repeats the frame before (half the rate). */
    void crush (juce::AudioBuffer<float>& sound, float levels, bool hold);

    /** Multiplies every frame by g. */
    void applyGain (juce::AudioBuffer<float>& sound, float g);

    /** The one-pole filters over every channel. */
    void highPass (juce::AudioBuffer<float>& sound, double cutoff);
    void lowPass (juce::AudioBuffer<float>& sound, double cutoff);

    /** Adds g times a mono sound to every channel, first extending the sound with silence when it is shorter. */
    void addMono (juce::AudioBuffer<float>& sound, const std::vector<float>& mono, float g);

    /** [loader thread] Reshapes one loaded kit sound as the kit's mode (1-4) wants; mode 0 and pieces a mode
        does not name are left as they are.
    */
    void shapeForMode (juce::AudioBuffer<float>& sound, int mode, int piece, int layer, int roundRobin);
}
