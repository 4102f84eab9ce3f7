#include "SamplePlayer.h"

#include <cmath>

namespace synth
{
    SampleChoice chooseSample (const SampledInstrument& instrument, int note, float velocity, double outputRate) noexcept
    {
        const auto count = juce::jlimit (1, SampledInstrument::maxSamples, instrument.noteCount);
        const auto layers = juce::jlimit (1, SampledInstrument::maxLayers, instrument.layers);

        SampleChoice choice;
        choice.sampleIndex = juce::jlimit (0, count - 1, (int) std::lround ((note - instrument.lowNote) / 3.0));

        if (layers == 2)
            choice.layer = velocity >= 0.6f ? 1 : 0;
        else if (layers == 3)
            choice.layer = velocity < 0.42f ? 0 : (velocity < 0.78f ? 1 : 2);

        if (instrument.entries[choice.layer][choice.sampleIndex].frames == 0)
            choice.layer = 0;

        const auto semitones = note - (instrument.lowNote + 3 * choice.sampleIndex);
        const auto outRate = outputRate > 0.0 ? outputRate : 44100.0;
        choice.rate = std::exp2 (semitones / 12.0) * instrument.sampleRate / outRate;
        return choice;
    }

    float sampledNoteLevel (const SampledInstrument& instrument, const Instrument& row, float velocity) noexcept
    {
        const auto curve = instrument.layers < 2 ? 0.75f * velocity * velocity + 0.25f
                                                 : 0.45f * velocity + 0.55f;
        return instrument.gain * row.gainFactor * curve;
    }

    void SamplePlayer::start (const SampledInstrument& instrument, const SampleChoice& choice) noexcept
    {
        const auto layer = juce::jlimit (0, SampledInstrument::maxLayers - 1, choice.layer);
        const auto index = juce::jlimit (0, SampledInstrument::maxSamples - 1, choice.sampleIndex);
        const auto& entry = instrument.entries[layer][index];

        // Never read past what is stored, whatever the entry claims.
        auto usable = juce::jmin (entry.frames, (int) entry.left.size());
        right = nullptr;

        if (entry.channels >= 2 && ! entry.right.empty())
        {
            usable = juce::jmin (usable, (int) entry.right.size());
            right = entry.right.data();
        }

        left = entry.left.data();
        frames = juce::jmax (0, usable);
        scale = entry.scale;

        const auto ls = instrument.loopStart[layer][index];
        const auto le = juce::jmin (instrument.loopEnd[layer][index], frames - 1);
        looped = ls >= 0 && ls < le;
        loopStart = ls;
        loopEnd = le;

        position = 0.0;
        rate = choice.rate;
        finished = false;
    }

    StereoSample SamplePlayer::next() noexcept
    {
        if (frames < 2 || finished)
            return {};

        if (looped)
            while (position >= loopEnd)
                position -= loopEnd - loopStart;

        if (position >= frames - 1)
        {
            finished = true;
            return {};
        }

        const auto i = (int) position;
        const auto f = (float) (position - i);
        position += rate;

        const auto read = [i, f] (const std::int16_t* data)
        {
            const auto a = (float) data[i];
            return a + ((float) data[i + 1] - a) * f;
        };

        const auto l = read (left) * scale;
        return { l, right != nullptr ? read (right) * scale : l };
    }
}
