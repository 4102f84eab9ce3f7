#pragma once

#include "Envelope.h"
#include "InstrumentTable.h"
#include "SampleBank.h"
#include "SamplePlayer.h"
#include "SynthEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace synth
{
    class Synthesiser;

    /** A voice of the built-in synthesisers. At every note start it reads its part's sound parameter, picks the
        instrument row and plays the note from the row's loaded samples, or through the row's synthesis engine
        while the row has no samples or they are not loaded yet. The choice holds for the whole note.

        Each voice draws the random phases of its synthesised notes from its own generator, seeded when the voice
        is made (on the message thread), so no audio thread ever creates one.

        [audio thread] Every operation after construction runs inside the synthesiser's rendering: no allocation,
        no locks.
    */
    class Voice final
    {
    public:
        /** `soundParameter`: the part's sound parameter value (read at every note start; null reads as 0).
            `bank`: the process-wide sample bank, which must outlive the voice (null: synthesis only).
            `rowOffset`: subtracted from the parameter value (1 for the bass, whose value 0 means "chord sound").
            `seed`: the seed of the voice's note-start generator.
        */
        Voice (const std::atomic<float>* soundParameter, const SampleBank* bank, int rowOffset,
               juce::int64 seed = 1) noexcept;

        /** The instrument row for a parameter value: the value truncated, minus the offset, clamped to the table. */
        static int rowFor (float parameterValue, int rowOffset) noexcept;

        //==============================================================================
        /** The sounding (or releasing) note, -1 when the voice is free. */
        int getCurrentlyPlayingNote() const noexcept { return currentNote; }
        bool isVoiceActive() const noexcept { return currentNote >= 0; }
        bool isPlayingChannel (int midiChannel) const noexcept { return currentChannel == midiChannel; }
        bool isKeyDown() const noexcept { return keyDown; }
        bool isSustainPedalDown() const noexcept { return sustainPedalDown; }
        bool isSostenutoPedalDown() const noexcept { return sostenutoPedalDown; }

        /** Sounding with its key up and no pedal holding it. */
        bool isPlayingButReleased() const noexcept
        {
            return isVoiceActive() && ! (keyDown || sustainPedalDown || sostenutoPedalDown);
        }

        bool wasStartedBefore (const Voice& other) const noexcept { return noteOnTime < other.noteOnTime; }

        double getSampleRate() const noexcept { return playbackRate; }

        //==============================================================================
        /** Starts a note (the synthesiser has set the key and pedal states). */
        void startNote (int midiNoteNumber, float velocity) noexcept;

        /** Enters the release, or frees the voice at once without tail-off. */
        void stopNote (float velocity, bool allowTailOff) noexcept;

        /** Adds the note into `output` from `startSample` on (a one-channel buffer gets the average of both sides). */
        void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept;

        //==============================================================================
        /** The row of the current (or last) note. */
        int getRow() const noexcept { return row; }

        /** The loaded samples the current note plays, or null for a synthesised note. */
        const SampledInstrument* getInstrument() const noexcept { return instrument; }

        /** The engine of the current note's row. */
        int getEngine() const noexcept { return engine; }

    private:
        friend class Synthesiser;

        juce::ADSR::Parameters startSampled (const Instrument& instrumentRow, int note, float velocity) noexcept;
        juce::ADSR::Parameters startSynthesised (const Instrument& instrumentRow, int note, float velocity) noexcept;
        void endNote() noexcept;

        const std::atomic<float>* const soundParameter;
        const SampleBank* const bank;
        const int rowOffset;

        // Set by the synthesiser.
        int currentNote = -1;
        int currentChannel = 0;
        juce::uint32 noteOnTime = 0;
        bool keyDown = false;
        bool sustainPedalDown = false;
        bool sostenutoPedalDown = false;
        double playbackRate = 44100.0;

        int row = 0;
        const SampledInstrument* instrument = nullptr;
        SamplePlayer player;
        int engine = 0;
        double noteRate = 44100.0;
        float frequency = 440.0f;
        float velocity = 0.0f;
        float gain = 0.0f; ///< level factor × envelope gives the output level
        Envelope envelope;
        bool releasing = false; ///< the note's release has begun
        juce::Random random;
        SynthEngine synthEngine;

        // A block is rendered in stretches of this many samples: raw samples and envelope levels first, then
        // scaled into the output.
        static constexpr int stretchLength = 64;
        float levels[stretchLength] {};
        float rawLeft[stretchLength] {};
        float rawRight[stretchLength] {};
    };
}
