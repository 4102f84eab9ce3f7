#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace synth
{
    /** The framework's synthesiser with a voice-stealing rule that allocates nothing: the framework's own clears
        and refills a member array on every steal, which frees and allocates on the audio thread. The heuristics
        are the same: the oldest voice first, protecting the lowest and highest notes that are still held. */
    class Synthesiser : public juce::Synthesiser
    {
    public:
        /** [audio thread] */
        juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                                  int midiChannel,
                                                  int midiNoteNumber) const override;
    };
}
