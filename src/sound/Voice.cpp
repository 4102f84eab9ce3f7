/*
 * Turns a note into audio added to a buffer, from loaded samples or from the synthesis engine.
 * Starting a note settles its source, gain and envelope; rendering then works through the block in
 * short stretches, filling the member buffers with levels and raw samples before mixing them.
 * Whether `instrument` is null is the switch between the two sources, and both rendering and
 * release read it. A release lets the envelope run down, and the voice is freed once the envelope
 * or the sample has ended.
 */
#include "Voice.h"
#include "WideLoops.h"

#include <cmath>

namespace synth
{
    Voice::Voice (const std::atomic<float>* soundParameterToRead, const SampleBank* sampleBank, int offset,
                  juce::int64 seed) noexcept
        : soundParameter (soundParameterToRead),
          bank (sampleBank),
          rowOffset (offset),
          random (seed)
    {
    }

    int Voice::rowFor (float parameterValue, int offset) noexcept
    {
        // Casting a NaN or a float beyond the range of int is undefined, so non-finite values
        // become 0 and the rest are held within ±1000 first. The fraction is dropped before the
        // offset is taken off: 3.7 with offset 1 gives 3 - 1 = 2, and 0 with offset 1 gives -1,
        // which the outer clamp raises to row 0.
        const auto value = std::isfinite (parameterValue) ? juce::jlimit (-1000.0f, 1000.0f, parameterValue) : 0.0f;
        return juce::jlimit (0, instrumentCount - 1, (int) value - offset);
    }

    void Voice::startNote (int midiNoteNumber, float noteVelocity) noexcept
    {
        const auto value = soundParameter != nullptr ? soundParameter->load (std::memory_order_relaxed) : 0.0f;
        row = rowFor (value, rowOffset);

        const auto& instrumentRow = instruments[(size_t) row];
        engine = juce::jlimit (0, 9, instrumentRow.engine);
        noteRate = playbackRate > 0.0 ? playbackRate : 44100.0;
        velocity = juce::jlimit (0.0f, 1.0f, noteVelocity);

        instrument = instrumentRow.isSampled() && bank != nullptr ? bank->slot (row) : nullptr;

        // Both start methods read `noteRate`, and one dereferences `instrument` while the other
        // passes on `engine`, so all three must be set before this call.
        const auto parameters = instrument != nullptr ? startSampled (instrumentRow, midiNoteNumber, velocity)
                                                      : startSynthesised (instrumentRow, midiNoteNumber, velocity);

        // Every note starts from silence, also on a stolen voice.
        envelope.setSampleRate (noteRate);
        envelope.setParameters (parameters);
        envelope.reset();
        envelope.noteOn();
        // A stolen voice may still carry this flag from its old note; left set, it would make
        // stopNote ignore the new note's release.
        releasing = false;
    }

    juce::ADSR::Parameters Voice::startSampled (const Instrument& instrumentRow, int note, float v) noexcept
    {
        player.start (*instrument, chooseSample (*instrument, note, v, noteRate));
        gain = sampledNoteLevel (*instrument, instrumentRow, v);
        // Attack of 3 ms, no decay, full sustain: the recording keeps its own shape, and only the
        // release comes from the row, with a negative one taken as 0.
        return { 0.003f, 0.0f, 1.0f, juce::jmax (0.0f, instrumentRow.release) };
    }

    juce::ADSR::Parameters Voice::startSynthesised (const Instrument& instrumentRow, int note, float v) noexcept
    {
        // Equal temperament around note 69 at 440 Hz: note 81 gives 880 Hz, note 57 gives 220 Hz.
        frequency = (float) (440.0 * std::exp2 ((note - 69) / 12.0));

        EngineNote engineNote;
        engineNote.note = note;
        engineNote.velocity = v;
        engineNote.frequency = frequency;
        engineNote.sampleRate = noteRate;
        engineNote.preset = instrumentRow.preset;

        const auto started = synthEngine.start (engine, engineNote, random);
        // Velocity scales the level from 0.35 up to 1, so the softest note stays audible: 0.5
        // gives 0.675.
        gain = started.level * (0.65f * v + 0.35f);
        return started.envelope;
    }

    void Voice::stopNote (float, bool allowTailOff) noexcept
    {
        // An idle envelope has no tail left to play, so such a voice is freed at once even when a
        // tail is allowed.
        if (allowTailOff && envelope.isActive())
        {
            // The synthesiser stops every voice of a pitch at each note-off and note-on of that pitch; a second
            // note-off would restart the release from the lower level, so a re-struck note would never end.
            if (releasing)
                return;

            releasing = true;
            envelope.noteOff();

            if (instrument == nullptr)
                synthEngine.release();

            return;
        }

        endNote();
    }

    void Voice::endNote() noexcept
    {
        // `row` and `engine` keep their values, so getRow still answers for the last note; a
        // `currentNote` of -1 is what marks the voice as free.
        envelope.reset();
        instrument = nullptr;
        currentNote = -1;
        currentChannel = 0;
    }

    namespace
    {
        /** Adds raw samples × envelope level × gain into the output (the average of both sides into one channel). */
        QUORVELLE_WIDE_LOOPS
        void addScaled (float* __restrict outLeft, float* __restrict outRight, const float* __restrict levels,
                        const float* __restrict rawLeft, const float* __restrict rawRight, float gain,
                        int numSamples) noexcept
        {
            if (outRight != nullptr)
            {
                for (int i = 0; i < numSamples; ++i)
                {
                    const auto level = levels[i] * gain;
                    outLeft[i] += rawLeft[i] * level;
                    outRight[i] += rawRight[i] * level;
                }
            }
            else
            {
                for (int i = 0; i < numSamples; ++i)
                {
                    const auto level = levels[i] * gain;
                    outLeft[i] += 0.5f * (rawLeft[i] * level + rawRight[i] * level);
                }
            }
        }
    }

    void Voice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept
    {
        if (currentNote < 0 || numSamples <= 0)
            return;

        const auto channels = output.getNumChannels();

        if (channels <= 0)
            return;

        // The range is cut to the buffer at both ends: a start of -10 with 50 samples renders 0 to
        // 39.
        const auto first = juce::jmax (0, startSample);
        const auto end = juce::jmin (output.getNumSamples(), startSample + numSamples);
        auto* left = output.getWritePointer (0);
        auto* right = channels >= 2 ? output.getWritePointer (1) : nullptr;

        // 150 samples are rendered as stretches of 64, 64 and 22.
        for (auto start = first; start < end; start += stretchLength)
        {
            const auto length = juce::jmin (stretchLength, end - start);

            // The note ends after the sample where its envelope went idle or its sample ran out, whichever came
            // first; nothing after it is added.
            auto count = envelope.render (levels, length);
            auto ends = ! envelope.isActive();

            if (instrument != nullptr)
            {
                // The player may deliver fewer samples than the envelope did; the smaller count
                // keeps stale buffer contents out of the mix.
                count = player.render (rawLeft, rawRight, count);
                ends = ends || player.isFinished();
            }
            else
            {
                synthEngine.render (rawLeft, rawRight, count);
            }

            addScaled (left + start, right != nullptr ? right + start : nullptr, levels, rawLeft, rawRight, gain, count);

            // Checked only after mixing, so the last samples of the note are still heard.
            if (ends)
            {
                endNote();
                return;
            }
        }
    }
}
