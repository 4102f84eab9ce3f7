#pragma once

#include "InstrumentTable.h"
#include "SampleBank.h"
#include "SamplePlayer.h"
#include "SynthEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace synth
{
    /** A voice of the built-in synthesisers. At every note start it reads its part's sound parameter, picks the
        instrument row and plays the note from the row's loaded samples, or through the row's synthesis engine
        while the row has no samples or they are not loaded yet. The choice holds for the whole note.

        [audio thread] Every operation runs inside the synthesiser's rendering: no allocation, no locks.
    */
    class Voice final : public juce::SynthesiserVoice
    {
    public:
        /** `soundParameter`: the part's sound parameter value (read at every note start; null reads as 0).
            `bank`: the process-wide sample bank, which must outlive the voice (null: synthesis only).
            `rowOffset`: subtracted from the parameter value (1 for the bass, whose value 0 means "chord sound").
        */
        Voice (const std::atomic<float>* soundParameter, const SampleBank* bank, int rowOffset) noexcept;

        /** The instrument row for a parameter value: the value truncated, minus the offset, clamped to the table. */
        static int rowFor (float parameterValue, int rowOffset) noexcept;

        //==============================================================================
        bool canPlaySound (juce::SynthesiserSound*) noexcept override;
        void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int pitchWheelPosition) noexcept override;
        void stopNote (float velocity, bool allowTailOff) noexcept override;
        void pitchWheelMoved (int) noexcept override {}
        void controllerMoved (int, int) noexcept override {}
        void aftertouchChanged (int) noexcept override {}
        void channelPressureChanged (int) noexcept override {}

        /** Adds the note into `output` from `startSample` on (a one-channel buffer gets the average of both sides). */
        void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept override;
        using juce::SynthesiserVoice::renderNextBlock;

        //==============================================================================
        /** The row of the current (or last) note. */
        int getRow() const noexcept { return row; }

        /** The loaded samples the current note plays, or null for a synthesised note. */
        const SampledInstrument* getInstrument() const noexcept { return instrument; }

        /** The engine of the current note's row. */
        int getEngine() const noexcept { return engine; }

    private:
        juce::ADSR::Parameters startSampled (const Instrument& instrumentRow, int note, float velocity) noexcept;
        juce::ADSR::Parameters startSynthesised (const Instrument& instrumentRow, int note, float velocity) noexcept;
        void endNote() noexcept;

        const std::atomic<float>* const soundParameter;
        const SampleBank* const bank;
        const int rowOffset;

        int row = 0;
        const SampledInstrument* instrument = nullptr;
        SamplePlayer player;
        int engine = 0;
        double noteRate = 44100.0;
        float frequency = 440.0f;
        float velocity = 0.0f;
        float gain = 0.0f; ///< level factor × envelope gives the output level
        juce::ADSR envelope;
        bool releasing = false; ///< the note's release has begun
        SynthEngine synthEngine;
    };
}
