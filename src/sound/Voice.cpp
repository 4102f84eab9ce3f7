#include "Voice.h"

#include <cmath>
#include <type_traits>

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

        const auto parameters = instrument != nullptr ? startSampled (instrumentRow, midiNoteNumber, velocity)
                                                      : startSynthesised (instrumentRow, midiNoteNumber, velocity);

        // Every note starts from silence, also on a stolen voice.
        envelope.setSampleRate (noteRate);
        envelope.setParameters (parameters);
        envelope.reset();
        envelope.noteOn();
        releasing = false;
    }

    juce::ADSR::Parameters Voice::startSampled (const Instrument& instrumentRow, int note, float v) noexcept
    {
        player.start (*instrument, chooseSample (*instrument, note, v, noteRate));
        gain = sampledNoteLevel (*instrument, instrumentRow, v);
        return { 0.003f, 0.0f, 1.0f, juce::jmax (0.0f, instrumentRow.release) };
    }

    juce::ADSR::Parameters Voice::startSynthesised (const Instrument& instrumentRow, int note, float v) noexcept
    {
        frequency = (float) (440.0 * std::exp2 ((note - 69) / 12.0));

        EngineNote engineNote;
        engineNote.note = note;
        engineNote.velocity = v;
        engineNote.frequency = frequency;
        engineNote.sampleRate = noteRate;
        engineNote.preset = instrumentRow.preset;

        const auto started = synthEngine.start (engine, engineNote, random);
        gain = started.level * (0.65f * v + 0.35f);
        return started.envelope;
    }

    void Voice::stopNote (float, bool allowTailOff) noexcept
    {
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
        envelope.reset();
        instrument = nullptr;
        currentNote = -1;
        currentChannel = 0;
    }

    void Voice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept
    {
        if (currentNote < 0 || numSamples <= 0)
            return;

        const auto channels = output.getNumChannels();

        if (channels <= 0)
            return;

        const auto first = juce::jmax (0, startSample);
        const auto end = juce::jmin (output.getNumSamples(), startSample + numSamples);
        auto* left = output.getWritePointer (0);
        auto* right = channels >= 2 ? output.getWritePointer (1) : nullptr;

        // One loop per source and output width, so the per-sample work has no branch on either; the arithmetic
        // is the same for every path.
        const auto run = [&] (auto sampled, auto stereoOut) noexcept
        {
            for (int i = first; i < end; ++i)
            {
                const auto level = envelope.getNextSample() * gain;
                StereoSample sample;

                if constexpr (decltype (sampled)::value)
                    sample = player.next();
                else
                    sample = synthEngine.next();

                const auto l = sample.left * level;
                const auto r = sample.right * level;

                if constexpr (decltype (stereoOut)::value)
                {
                    left[i] += l;
                    right[i] += r;
                }
                else
                {
                    left[i] += 0.5f * (l + r);
                }

                if constexpr (decltype (sampled)::value)
                {
                    if (! envelope.isActive() || player.isFinished())
                    {
                        endNote();
                        return;
                    }
                }
                else
                {
                    if (! envelope.isActive())
                    {
                        endNote();
                        return;
                    }
                }
            }
        };

        using Yes = std::true_type;
        using No = std::false_type;

        if (instrument != nullptr)
            right != nullptr ? run (Yes {}, Yes {}) : run (Yes {}, No {});
        else
            right != nullptr ? run (No {}, Yes {}) : run (No {}, No {});
    }
}
