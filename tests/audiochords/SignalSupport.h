#pragma once

#include <audiochords/audiochords.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace audiochordstest
{
    inline constexpr double rate = 11025.0;

    inline std::vector<float> sine (double frequency, double seconds, float amplitude = 0.5f, double sampleRate = rate)
    {
        std::vector<float> samples ((size_t) (seconds * sampleRate));
        const double step = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;

        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = amplitude * (float) std::sin (step * (double) i);

        return samples;
    }

    inline double midiFrequency (int note)
    {
        return 440.0 * std::pow (2.0, (note - 69) / 12.0);
    }

    /** Adds a tone of a few harmonics for a note, from start for length seconds, with short linear ramps. */
    inline void addNote (std::vector<float>& samples, int note, double start, double length, float amplitude,
                         double sampleRate = rate)
    {
        const double step = 2.0 * juce::MathConstants<double>::pi * midiFrequency (note) / sampleRate;
        const auto from = (size_t) (start * sampleRate);
        const auto count = (size_t) (length * sampleRate);
        const double ramp = 0.01 * sampleRate;

        for (size_t u = 0; u < count && from + u < samples.size(); ++u)
        {
            const double envelope = std::min ({ 1.0, (double) u / ramp, (double) (count - u) / ramp });
            const double phase = step * (double) u;
            const double tone = std::sin (phase) + 0.5 * std::sin (2.0 * phase) + 0.25 * std::sin (3.0 * phase);
            samples[from + u] += amplitude * (float) (envelope * tone);
        }
    }

    /** A click every beat: a 20 ms burst of a 1.5 kHz tone decaying fast, over a quiet sustained chord, so both
        onsets and chroma are present. */
    inline std::vector<float> clickTrack (double bpm, double seconds, double sampleRate = rate)
    {
        std::vector<float> samples ((size_t) (seconds * sampleRate), 0.0f);
        const double beat = 60.0 / bpm;
        const auto burst = (size_t) (0.02 * sampleRate);
        const double step = 2.0 * juce::MathConstants<double>::pi * 1500.0 / sampleRate;

        for (double t = 0.25; t < seconds; t += beat)
        {
            const auto from = (size_t) (t * sampleRate);
            for (size_t u = 0; u < burst && from + u < samples.size(); ++u)
                samples[from + u] += 0.6f * (float) (std::exp (-(double) u / (0.004 * sampleRate))
                                                     * std::sin (step * (double) u));
        }

        return samples;
    }

    /** Clicks on every beat over chords that change every four beats (C, F, G, A minor), the way a click track
        runs against a simple song: the beats carry the onsets, the bars carry the harmony. */
    inline std::vector<float> clicksOverChords (double bpm, double seconds, double sampleRate = rate)
    {
        auto samples = clickTrack (bpm, seconds, sampleRate);
        static const int chords[4][3] = { { 60, 64, 67 }, { 65, 69, 72 }, { 67, 71, 74 }, { 69, 72, 76 } };
        const double bar = 4.0 * 60.0 / bpm;

        int index = 0;
        for (double t = 0.25; t < seconds; t += bar, ++index)
            for (const int note : chords[index % 4])
                addNote (samples, note, t, std::min (bar, seconds - t), 0.08f, sampleRate);

        return samples;
    }
}
