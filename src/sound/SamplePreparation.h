#pragma once

#include "SampledInstrument.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace synth
{
    /** A decoded sample made ready for playback. */
    struct PreparedSample
    {
        SampleEntry entry;
        int loopStart = 0;
        int loopEnd = 0;
        float peak = 0; ///< the largest absolute value after the lead-in trim, before the loop is made
    };

    /** First frame to keep: 32 frames before the first frame of channel 0 with a level of at least 0.002,
        or 0 when that frame lies before frame 33.
    */
    int leadInStart (const float* channel0, int frames) noexcept;

    /** Lead-in trim, a crossfaded loop for held (sustain) instruments, and 16-bit storage. The audio holds
        the decoded frames of one or two channels at sampleRate.
    */
    PreparedSample prepareSample (const juce::AudioBuffer<float>& audio, double sampleRate, bool sustain);
}
