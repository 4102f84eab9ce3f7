#include "Synthesiser.h"

namespace synth
{
    juce::SynthesiserVoice* Synthesiser::findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                                           int,
                                                           int midiNoteNumber) const
    {
        juce::SynthesiserVoice* low = nullptr; // lowest held note, not in its release
        juce::SynthesiserVoice* top = nullptr; // highest held note, not in its release

        for (auto* voice : voices)
        {
            if (! voice->canPlaySound (soundToPlay) || voice->isPlayingButReleased())
                continue;

            const auto note = voice->getCurrentlyPlayingNote();

            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;

            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }

        if (top == low)
            top = nullptr;

        const auto oldestWhere = [this, soundToPlay] (auto&& accepts) -> juce::SynthesiserVoice*
        {
            juce::SynthesiserVoice* oldest = nullptr;

            for (auto* voice : voices)
                if (voice->canPlaySound (soundToPlay) && accepts (*voice)
                    && (oldest == nullptr || voice->wasStartedBefore (*oldest)))
                    oldest = voice;

            return oldest;
        };

        const auto unprotected = [low, top] (const juce::SynthesiserVoice& voice)
        {
            return &voice != low && &voice != top;
        };

        if (auto* samePitch = oldestWhere ([midiNoteNumber] (const juce::SynthesiserVoice& voice)
                                           { return voice.getCurrentlyPlayingNote() == midiNoteNumber; }))
            return samePitch;

        if (auto* released = oldestWhere ([&] (const juce::SynthesiserVoice& voice)
                                          { return unprotected (voice) && voice.isPlayingButReleased(); }))
            return released;

        if (auto* keyUp = oldestWhere ([&] (const juce::SynthesiserVoice& voice)
                                       { return unprotected (voice) && ! voice.isKeyDown(); }))
            return keyUp;

        if (auto* any = oldestWhere (unprotected))
            return any;

        return top != nullptr ? top : low;
    }
}
