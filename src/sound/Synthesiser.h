#pragma once

#include "Voice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace synth
{
    /** The built-in synthesisers' voice loop: the MIDI of a block split into runs between its events, each run
        rendered by every voice. It reads the raw event bytes and takes no lock, so a block allocates nothing and
        never waits. Note starts, releases, the sustain and sostenuto pedals and the sub-block rule (events less
        than 32 samples after the last split are taken at that split) behave as the framework's synthesiser.

        Voice stealing: a free voice first; else the oldest voice of the same pitch, then the oldest released
        voice, then the oldest whose key is up, then the oldest voice, each time protecting the lowest and the
        highest notes that are still held.

        [message thread] addVoice before the first block; [audio thread] everything else.
    */
    class Synthesiser
    {
    public:
        /** Takes ownership of the voice. */
        void addVoice (Voice* voice);

        int getNumVoices() const noexcept { return (int) voices.size(); }

        /** The voice at an index, or null out of range. */
        Voice* getVoice (int index) const noexcept;

        /** A new rate frees every voice at once. */
        void setCurrentPlaybackSampleRate (double newRate) noexcept;
        double getSampleRate() const noexcept { return sampleRate; }

        void noteOn (int midiChannel, int midiNoteNumber, float velocity) noexcept;
        void noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff) noexcept;

        /** Every voice of the channel (every voice for a channel of 0 or less); the pedals come up. */
        void allNotesOff (int midiChannel, bool allowTailOff) noexcept;

        void handleSustainPedal (int midiChannel, bool isDown) noexcept;
        void handleSostenutoPedal (int midiChannel, bool isDown) noexcept;

        /** Adds the voices into `output` over [startSample, startSample + numSamples), taking each event of
            `midi` in that range at its sample.
        */
        void renderNextBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi, int startSample,
                              int numSamples) noexcept;

        /** The voice a new note takes when none is free. */
        Voice* findVoiceToSteal (int midiNoteNumber) const noexcept;

    private:
        static constexpr int minimumSubBlockSize = 32;

        void handleMidiEvent (const juce::uint8* data, int numBytes) noexcept;
        void renderVoices (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept;
        void startVoice (Voice& voice, int midiChannel, int midiNoteNumber, float velocity) noexcept;

        std::vector<std::unique_ptr<Voice>> voices;
        std::array<bool, 17> sustainPedalsDown {};
        double sampleRate = 0.0;
        juce::uint32 lastNoteOnCounter = 0;
    };
}
