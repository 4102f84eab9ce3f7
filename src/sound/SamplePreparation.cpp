/*
 * Turns decoded float audio into the 16-bit form the player reads. prepareSample() trims the
 * lead-in first, so that loop points count from the first kept frame, then notes the peak, lets
 * makeLoop() blend and shorten held samples, and scales last. The scale is measured after the loop
 * is made because blending and cutting can change the loudest value.
 */
#include "SamplePreparation.h"

#include <cmath>

namespace synth
{
    namespace
    {
        struct Loop
        {
            int start = 0;
            int end = 0;
        };

        // Loop from 0.9 s to at most 2.9 s, the end crossfaded with the 0.35 s before the start. Samples too
        // short for that get no loop.
        Loop makeLoop (juce::AudioBuffer<float>& audio, int& frames, double sampleRate)
        {
            // At 48000 Hz: start 43200, fade 16800, and end at most 139200 but at least 5760
            // frames before the sample's end.
            const auto start = static_cast<int> (0.9 * sampleRate);
            const auto fade = static_cast<int> (0.35 * sampleRate);
            const auto end = juce::jmin (static_cast<int> (2.9 * sampleRate), frames - static_cast<int> (0.12 * sampleRate));

            // The first test keeps start - fade inside the buffer; the second keeps the blended
            // frames clear of the frames they are mixed from.
            if (start <= fade || end - start <= 2 * fade)
                return {};

            for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            {
                auto* data = audio.getWritePointer (channel);

                for (int j = 0; j < fade; ++j)
                {
                    const auto w = static_cast<double> (j) / fade;
                    // The squares of the two weights add up to 1, which holds the power of
                    // unrelated signals steady. The last blended frame is almost purely the one
                    // before `start`, so the jump back continues the wave.
                    data[end - fade + j] = static_cast<float> (data[end - fade + j] * std::sqrt (1.0 - w)
                                                               + data[start - fade + j] * std::sqrt (w));
                }
            }

            // Nothing after the loop is played. The extra frames give the interpolation its
            // neighbour at `end` and leave loopEnd below the player's limit of frames - 1.
            frames = juce::jmin (frames, end + 2);
            return { start, end };
        }

        void storeChannel (const float* source, int frames, double factor, std::vector<std::int16_t>& target)
        {
            target.resize (static_cast<size_t> (frames));

            for (int i = 0; i < frames; ++i)
                target[static_cast<size_t> (i)] = static_cast<std::int16_t> (std::nearbyint (source[i] * factor));
        }
    }

    int leadInStart (const float* channel0, int frames) noexcept
    {
        // A wholly quiet channel counts as loud at its end, so up to 32 frames remain and the
        // result is never empty for non-empty input.
        int loud = frames;

        for (int i = 0; i < frames; ++i)
        {
            if (std::abs (channel0[i]) >= 0.002f)
            {
                loud = i;
                break;
            }
        }

        return loud < 33 ? 0 : loud - 32;
    }

    PreparedSample prepareSample (const juce::AudioBuffer<float>& audio, double sampleRate, bool sustain)
    {
        PreparedSample result;

        const auto channels = juce::jmin (2, audio.getNumChannels());
        const auto total = audio.getNumSamples();

        if (channels < 1 || total < 1)
            return result;

        const auto start = leadInStart (audio.getReadPointer (0), total);
        auto frames = total - start;

        juce::AudioBuffer<float> kept (channels, frames);

        for (int channel = 0; channel < channels; ++channel)
            kept.copyFrom (channel, 0, audio, channel, start, frames);

        for (int channel = 0; channel < channels; ++channel)
            result.peak = juce::jmax (result.peak, kept.getMagnitude (channel, 0, frames));

        if (sustain)
        {
            const auto loop = makeLoop (kept, frames, sampleRate);
            result.loopStart = loop.start;
            result.loopEnd = loop.end;
        }

        float highest = 0;

        for (int channel = 0; channel < channels; ++channel)
            highest = juce::jmax (highest, kept.getMagnitude (channel, 0, frames));

        // The loudest value maps to 32767, so no stored value leaves the 16-bit range. For a peak
        // of 0.5 the factor is 65534, and the scale 0.5 / 32767 turns 32767 back into 0.5.
        const auto factor = highest > 0 ? 32767.0 / static_cast<double> (highest) : 0.0;

        storeChannel (kept.getReadPointer (0), frames, factor, result.entry.left);

        if (channels > 1)
            storeChannel (kept.getReadPointer (1), frames, factor, result.entry.right);

        result.entry.channels = channels;
        result.entry.frames = frames;
        result.entry.scale = highest / 32767.0f;
        return result;
    }
}
