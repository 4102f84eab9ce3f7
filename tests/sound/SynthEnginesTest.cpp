/*
 * Tests the synth engines through their sound: a note is rendered to left and right buffers, then
 * measured by the amplitude of single tones, by RMS level, by zero crossings or by exact
 * comparison. The helpers render() and toneAmplitude() carry most of this, and the measured
 * samples are raw, with the level and envelope returned at note start not yet applied. Random
 * start values come from a seeded generator, so equal seeds must give equal samples. Later tests
 * check the oscillator, filter and saturation on their own, and the last one compares block
 * rendering with rendering sample by sample.
 */
#include <sound/sound.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
    // The samples are the engine's raw output. The start member holds the level and envelope that
    // a caller still has to apply.
    struct Rendered
    {
        std::vector<float> left, right;
        synth::EngineStart start;
    };

    float noteFrequency (int note)
    {
        return (float) (440.0 * std::exp2 ((note - 69) / 12.0));
    }

    // No key release is sent, so a fall in level over the render is the engine's own decay. The
    // generator lives only for this call and begins at the given seed, which makes two calls with
    // equal arguments repeatable. The length is cut down to whole samples.
    Rendered render (int engine, int preset, int note, float velocity, double sampleRate, double seconds, juce::int64 seed = 1)
    {
        juce::Random random (seed);
        synth::SynthEngine synthEngine;

        Rendered r;
        r.start = synthEngine.start (engine, { note, velocity, noteFrequency (note), sampleRate, preset }, random);

        const auto length = (size_t) (seconds * sampleRate);
        r.left.resize (length);
        r.right.resize (length);

        for (size_t i = 0; i < length; ++i)
        {
            const auto s = synthEngine.next();
            r.left[i] = s.left;
            r.right[i] = s.right;
        }

        return r;
    }

    /** Amplitude of the sinusoid at `frequency` in x[start … start + length), through a Hann window. */
    double toneAmplitude (const std::vector<float>& x, size_t start, size_t length, double frequency, double sampleRate)
    {
        // Correlates the signal with a complex exponential at the wanted frequency. The range must
        // lie inside x, and length must be at least 2 because the window divides by length - 1. A
        // longer range separates closer tones: 8192 samples at 44100 Hz give bins of about 5.4 Hz,
        // and the Hann window's main lobe reaches two bins to each side.
        std::complex<double> sum;
        double windowSum = 0.0;
        const auto step = juce::MathConstants<double>::twoPi * frequency / sampleRate;

        for (size_t n = 0; n < length; ++n)
        {
            const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) n / (double) (length - 1));
            sum += w * (double) x[start + n] * std::polar (1.0, -step * (double) n);
            windowSum += w;
        }

        // Dividing by the window's sum removes its gain. The factor 2 is there because a real
        // sinusoid has half its amplitude at the positive frequency and half at the negative one,
        // so a sine of amplitude 1 measures as about 1.
        return 2.0 * std::abs (sum) / windowSum;
    }

    // The range is not checked, so start + length must not exceed the size of x, and a length of 0
    // would divide by zero.
    double rms (const std::vector<float>& x, size_t start, size_t length)
    {
        double sum = 0.0;
        for (size_t n = start; n < start + length; ++n)
            sum += (double) x[n] * x[n];
        return std::sqrt (sum / (double) length);
    }
}

//==============================================================================
TEST (SynthEngines, NoteStartGivesEachEngineItsLevelAndEnvelope)
{
    struct Case
    {
        int engine, preset;
        float level, attack, decay, sustain, release;
    };

    // Only engines 8 and 9 have rows for several presets; the others pass -1. The two clamped rows
    // and the row for engine 12 repeat the numbers of the row they should fall back to, so a
    // change to preset 13 or 0 or to the lead has to be made in both places.
    const Case cases[] = {
        { 0, -1, 0.32f, 0.002f, 0.0f, 1.0f, 0.28f },
        { 1, -1, 0.30f, 0.002f, 0.0f, 1.0f, 0.35f },
        { 2, -1, 0.14f, 0.55f, 1.0f, 0.8f, 1.3f },
        { 3, -1, 0.14f, 0.16f, 0.3f, 0.85f, 0.5f },
        { 4, -1, 0.16f, 0.006f, 0.0f, 1.0f, 0.07f },
        { 5, -1, 0.22f, 0.001f, 0.0f, 1.0f, 0.15f },
        { 6, -1, 0.15f, 0.008f, 0.25f, 0.8f, 0.16f },
        { 7, -1, 0.25f, 0.001f, 0.0f, 1.0f, 0.28f },
        { 8, 0, 0.13f, 0.45f, 0.5f, 0.9f, 1.3f },
        { 8, 11, 0.14f, 0.002f, 0.35f, 0.0f, 0.15f },
        { 8, 13, 0.12f, 0.25f, 0.8f, 0.9f, 1.8f },
        { 8, 40, 0.12f, 0.25f, 0.8f, 0.9f, 1.8f }, // clamped to preset 13
        { 9, 1, 0.24f, 0.001f, 0.0f, 1.0f, 1.2f },
        { 9, 2, 0.22f, 0.003f, 0.0f, 1.0f, 0.09f },
        { 9, -4, 0.32f, 0.002f, 0.0f, 1.0f, 0.35f }, // clamped to preset 0
        { 12, -1, 0.15f, 0.008f, 0.25f, 0.8f, 0.16f }, // outside 0 … 9: the lead
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "engine " << c.engine << " preset " << c.preset);
        juce::Random random (3);
        synth::SynthEngine e;
        const auto s = e.start (c.engine, { 60, 0.8f, noteFrequency (60), 48000.0, c.preset }, random);
        EXPECT_FLOAT_EQ (s.level, c.level);
        EXPECT_FLOAT_EQ (s.envelope.attack, c.attack);
        EXPECT_FLOAT_EQ (s.envelope.decay, c.decay);
        EXPECT_FLOAT_EQ (s.envelope.sustain, c.sustain);
        EXPECT_FLOAT_EQ (s.envelope.release, c.release);
    }
}

TEST (SynthEngines, PianoDropsPartialsAboveTheNyquistGuard)
{
    constexpr double sr = 44100.0;
    const auto n = (size_t) 8192;

    // Note 108: the fifth partial (about 21113 Hz) lies above 0.45 · 44100 Hz and must be absent.
    {
        const auto r = render (0, -1, 108, 1.0f, sr, 0.3);
        const auto f = (double) noteFrequency (108);
        for (int m = 1; m <= 5; ++m)
        {
            SCOPED_TRACE (testing::Message() << "note 108 partial " << m);
            // Partial m lies a little above m times the fundamental. For m = 4 this is about 16838
            // Hz, under the 19845 Hz limit, so note 108 has its last audible partial there.
            const auto stretched = f * m * (1.0 + 0.00035 * m * m);
            const auto amplitude = toneAmplitude (r.left, 0, n, stretched, sr);
            // The floor follows the partials' m^-1.25 slope, about 0.044 for m = 4. It is a lower
            // bound and not an exact value, since the note is already decaying inside the window.
            if (m <= 4)
                EXPECT_GT (amplitude, 0.25 * std::pow (m, -1.25));
            else
                EXPECT_LT (amplitude, 1.0e-4);
        }
    }

    // Note 60: all ten partials, on stretched (not harmonic) frequencies.
    {
        const auto r = render (0, -1, 60, 1.0f, sr, 0.3);
        const auto f = (double) noteFrequency (60);
        for (int m = 1; m <= 10; ++m)
        {
            SCOPED_TRACE (testing::Message() << "note 60 partial " << m);
            const auto amplitude = toneAmplitude (r.left, 0, n, f * m * (1.0 + 0.00035 * m * m), sr);
            EXPECT_GT (amplitude, 0.5 * std::pow (m, -1.25));
        }

        // Partial 10 is stretched by a factor of 1.035, from about 2616 to 2708 Hz. That is some
        // 17 bins away, far enough for the unstretched frequency to read as almost nothing.
        EXPECT_LT (toneAmplitude (r.left, 0, n, f * 10.0, sr), 0.01 * std::pow (10.0, -1.25));
    }
}

TEST (SynthEngines, PianoDecayTimeFollowsTheKeyWithinItsClamps)
{
    constexpr double sr = 44100.0;
    const auto n = (size_t) 4096;

    struct Case
    {
        int note;
        double decayTime;
    };

    // The times fit 4.5 s at note 48, halved for each 20 keys up and held between 0.6 and 7 s.
    // Note 35 would come to 7.06 s and note 107 to 0.58 s, so both lie just past a clamp, while 20
    // and 118 lie far past it.
    const Case cases[] = { { 20, 7.0 }, { 35, 7.0 }, { 48, 4.5 }, { 60, 4.5 * std::exp2 (-0.6) }, { 107, 0.6 }, { 118, 0.6 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "note " << c.note);
        const auto r = render (0, -1, c.note, 1.0f, sr, 1.2);
        const auto f = (double) noteFrequency (c.note) * 1.00035;
        // The two windows start exactly one second apart and have the same shape, so everything
        // but the decay cancels and exp (-1 / T) remains: about 0.867 for 7 s and 0.189 for 0.6 s.
        // The factor 1.00035 above is the stretch of partial 1.
        const auto ratio = toneAmplitude (r.left, (size_t) sr, n, f, sr) / toneAmplitude (r.left, 0, n, f, sr);
        EXPECT_NEAR (ratio, std::exp (-1.0 / c.decayTime), 0.01);
    }
}

TEST (SynthEngines, OrganAtTheTopNoteSoundsHarmonicsOneToFourOnly)
{
    constexpr double sr = 44100.0;
    const auto n = (size_t) 8192;

    const auto high = render (4, -1, 108, 1.0f, sr, 0.2);
    const auto f = (double) noteFrequency (108);
    // Harmonic 4 of note 108 is at about 16744 Hz and can still sound. The eighth would be near
    // 33488 Hz, above half the rate, and its mirror image would show at about 10612 Hz.
    const double amplitudes[] = { 0.8, 0.6, 0.3, 0.25 };

    for (int h = 1; h <= 4; ++h)
        EXPECT_NEAR (toneAmplitude (high.left, 0, n, f * h, sr), amplitudes[h - 1], 0.01) << "harmonic " << h;

    // The eighth harmonic would fold back to 44100 − 8 · f.
    EXPECT_LT (toneAmplitude (high.left, 0, n, sr - 8.0 * f, sr), 1.0e-4);

    // The same harmonic is present at note 60, near 2093 Hz. This shows that its absence above
    // comes from the pitch and not from a missing drawbar.
    const auto middle = render (4, -1, 60, 1.0f, sr, 0.2);
    EXPECT_NEAR (toneAmplitude (middle.left, 0, n, 8.0 * noteFrequency (60), sr), 0.12, 0.005);
}

TEST (SynthEngines, SupersawSpreadsSevenDetunedOscillatorsEvenOnesLeft)
{
    constexpr double sr = 44100.0;
    const auto r = render (8, 6, 96, 1.0f, sr, 2.4);
    const auto f = (double) noteFrequency (96);
    // Neighbouring oscillators are 4.67 cents apart, only about 5.7 Hz at this note, so a
    // two-second window with bins of 0.5 Hz is used to tell them apart.
    const auto start = (size_t) (0.3 * sr), length = (size_t) (2.0 * sr);

    for (int j = 0; j < 7; ++j)
    {
        // Runs from -14 cents for j = 0 through 0 for j = 3 to +14 for j = 6. Even numbers are
        // expected on the left, which makes four oscillators there and three on the right.
        const auto cents = -14.0 + 28.0 * j / 6.0;
        SCOPED_TRACE (testing::Message() << "oscillator " << j << " at " << cents << " cents");
        const auto frequency = f * std::exp2 (cents / 1200.0);
        const auto left = toneAmplitude (r.left, start, length, frequency, sr);
        const auto right = toneAmplitude (r.right, start, length, frequency, sr);
        const auto& louder = j % 2 == 0 ? left : right;
        const auto& quieter = j % 2 == 0 ? right : left;
        EXPECT_GT (louder, 0.3);
        EXPECT_LT (quieter, 0.01 * louder);
    }
}

TEST (SynthEngines, PresetsNineAndTenAreNotFiltered)
{
    // At 192 kHz a filter at the presets' 16 kHz would act; raising the cutoff to any height must change nothing.
    constexpr double sr = 192000.0;

    // Starts the analog engine directly because the test needs to pass a changed preset, which
    // SynthEngine, taking only a number, does not allow. The fixed seed gives both renders the
    // same random values, so a difference can come only from the cutoff.
    const auto renderPreset = [] (const synth::AnalogPreset& preset, int number)
    {
        juce::Random random (5);
        synth::AnalogEngine engine;
        engine.start (preset, synth::isStereoAnalogPreset (number), { 72, 0.9f, noteFrequency (72), sr, number }, random);
        std::vector<float> out;
        for (std::int64_t i = 1; i <= 20000; ++i)
            out.push_back (engine.next (i).left);
        return out;
    };

    for (const int number : { 8, 9, 10 })
    {
        SCOPED_TRACE (testing::Message() << "preset " << number);
        // A copy, so the shared preset table stays as it is.
        auto open = synth::analogPresets[(size_t) number];
        open.cutoff = 1.0e9f;
        const auto same = renderPreset (synth::analogPresets[(size_t) number], number) == renderPreset (open, number);
        // Preset 8 is the control: its output has to change with the cutoff, which proves that
        // this comparison would notice a filter at work in 9 or 10.
        EXPECT_EQ (same, number != 8);
    }

    // Preset 9's pulse keeps the unfiltered series |sin (n π w)| / n up to the 16 kHz region.
    const auto r = render (8, 9, 60, 1.0f, sr, 0.6);
    const auto f = (double) noteFrequency (60);
    const auto n = (size_t) (0.5 * sr);
    const auto fundamental = toneAmplitude (r.left, 0, n, f, sr);
    for (const int h : { 3, 30, 61 })
    {
        // A pulse of width 0.125 has no harmonics at multiples of 8, so 3, 30 and 61 avoid those.
        // Relative to the fundamental they should be about 0.805, 0.062 and 0.040; harmonic 61 is
        // near 15959 Hz.
        const auto expected = std::abs (std::sin (h * juce::MathConstants<double>::pi * 0.125))
                              / (h * std::sin (juce::MathConstants<double>::pi * 0.125));
        EXPECT_NEAR (toneAmplitude (r.left, 0, n, f * h, sr) / fundamental, expected, 0.1 * expected) << "harmonic " << h;
    }
}

TEST (SynthEngines, OnlyTheStereoPresetsDifferBetweenChannels)
{
    const int stereoPresets[] = { 0, 1, 2, 3, 6, 7, 11, 12, 13 };

    for (int preset = 0; preset < synth::numAnalogPresets; ++preset)
    {
        SCOPED_TRACE (testing::Message() << "preset " << preset);
        const auto expectStereo = std::find (std::begin (stereoPresets), std::end (stereoPresets), preset) != std::end (stereoPresets);
        EXPECT_EQ (synth::isStereoAnalogPreset (preset), expectStereo);

        const auto r = render (8, preset, 60, 0.8f, 48000.0, 0.3);
        // The line above checks what the preset reports about itself, this one what is heard, so
        // the two cannot drift apart.
        EXPECT_EQ (r.left != r.right, expectStereo);
    }

    for (const int engine : { 0, 1, 2, 3, 4, 5, 6, 7, 9 })
    {
        const auto r = render (engine, 0, 60, 0.8f, 48000.0, 0.1);
        EXPECT_EQ (r.left, r.right) << "engine " << engine;
    }
}

TEST (SynthEngines, EveryEngineStaysFiniteAndWithinFullScale)
{
    struct Config
    {
        int engine, preset;
    };

    std::vector<Config> configs;
    for (int engine = 0; engine <= 7; ++engine)
        configs.push_back ({ engine, -1 });
    for (int preset = 0; preset < synth::numAnalogPresets; ++preset)
        configs.push_back ({ 8, preset });
    for (int preset = 0; preset < synth::numFmPresets; ++preset)
        configs.push_back ({ 9, preset });

    for (const auto& c : configs)
        for (const int note : { 0, 60, 127 })
            for (const float velocity : { 0.0f, 0.5f, 1.0f })
                for (const double sr : { 22050.0, 44100.0, 192000.0 })
                {
                    juce::Random random (11);
                    synth::SynthEngine e;
                    const auto start = e.start (c.engine, { note, velocity, noteFrequency (note), sr, c.preset }, random);
                    // The velocity part runs from 0.35 at velocity 0 to 1 at velocity 1. The
                    // envelope is left out, so the peak is judged as if it stood at 1 throughout.
                    const auto gain = start.level * (0.65f * velocity + 0.35f);

                    const auto length = (int) (0.4 * sr);
                    float peak = 0.0f;
                    bool finite = true;

                    for (int i = 0; i < length; ++i)
                    {
                        // Releasing halfway puts the engine's behaviour after a key release under
                        // the same limits.
                        if (i == length / 2)
                            e.release();

                        const auto s = e.next();
                        finite = finite && std::isfinite (s.left) && std::isfinite (s.right);
                        // A NaN would not raise this maximum, because comparisons with it are
                        // false and peak comes first in the list. That is why finite is tracked
                        // separately.
                        peak = std::max ({ peak, std::abs (s.left * gain), std::abs (s.right * gain) });
                    }

                    SCOPED_TRACE (testing::Message() << "engine " << c.engine << " preset " << c.preset << " note " << note
                                                     << " velocity " << velocity << " rate " << sr);
                    EXPECT_TRUE (finite);
                    EXPECT_LE (peak, 1.0f);
                }
}

TEST (SynthEngines, LongDecaysEndInExactSilenceWithoutDenormals)
{
    constexpr double sr = 22050.0;

    struct Case
    {
        int engine, preset;
    };

    for (const auto& c : { Case { 0, -1 }, Case { 1, -1 }, Case { 5, -1 }, Case { 7, -1 }, Case { 9, 0 } })
    {
        SCOPED_TRACE (testing::Message() << "engine " << c.engine);
        // A high note is used because it decays faster, which lets the sound end well inside the
        // 35 seconds.
        const auto r = render (c.engine, c.preset, 100, 1.0f, sr, 35.0);

        // A plain exponential decay would pass through the subnormal floats, below about 1.2e-38,
        // before reaching zero, and those can be very slow to compute with. The engine has to go
        // to zero before that range.
        const auto denormal = std::find_if (r.left.begin(), r.left.end(), [] (float x) { return std::fpclassify (x) == FP_SUBNORMAL; });
        EXPECT_EQ (denormal, r.left.end());
        EXPECT_TRUE (std::all_of (r.left.end() - 1000, r.left.end(), [] (float x) { return x == 0.0f; }));
    }
}

TEST (SynthEngines, HighNotesDecayFasterAndTheHouseOrganHolds)
{
    constexpr double sr = 44100.0;
    const auto n = (size_t) (0.1 * sr);

    // Compares the level over 0.1 s at 1.2 s with that at 0.2 s, which leaves the attack out. A
    // value of 1 means the sound holds, a smaller one that it fades over the second between.
    const auto sustainRatio = [&] (int engine, int preset, int note)
    {
        const auto r = render (engine, preset, note, 0.8f, sr, 1.4);
        return rms (r.left, (size_t) (1.2 * sr), n) / rms (r.left, (size_t) (0.2 * sr), n);
    };

    struct Case
    {
        int engine, preset;
    };

    for (const auto& c : { Case { 1, -1 }, Case { 7, -1 }, Case { 9, 0 }, Case { 9, 1 } })
    {
        SCOPED_TRACE (testing::Message() << "engine " << c.engine << " preset " << c.preset);
        const auto low = sustainRatio (c.engine, c.preset, 48);
        const auto high = sustainRatio (c.engine, c.preset, 84);
        EXPECT_LT (high, 0.8 * low);
        EXPECT_LT (low, 1.0);
    }

    // Preset 2 of engine 9 must hold its level at both pitches, unlike presets 0 and 1 in the
    // cases above.
    EXPECT_NEAR (sustainRatio (9, 2, 48), 1.0, 0.05);
    EXPECT_NEAR (sustainRatio (9, 2, 84), 1.0, 0.05);
}

TEST (SynthEngines, SubBassStartsAnOctaveHighAndDrops)
{
    constexpr double sr = 44100.0;
    const auto r = render (8, 10, 69, 1.0f, sr, 0.5);

    // Collects the places where the signal crosses zero upwards, one per cycle. They are whole
    // sample numbers, so a period can be off by a sample, which the tolerance of 2 below allows
    // for.
    std::vector<size_t> rising;
    for (size_t i = 1; i < r.left.size(); ++i)
        if (r.left[i - 1] < 0.0f && r.left[i] >= 0.0f)
            rising.push_back (i);

    // Must stop the test on failure, because the lines below index the list from both ends.
    ASSERT_GT (rising.size(), 10u);
    const auto firstPeriod = (double) (rising[1] - rising[0]);
    const auto laterPeriod = (double) (rising.back() - rising[rising.size() - 2]);
    EXPECT_NEAR (laterPeriod, sr / 440.0, 2.0);
    // The settled period is about 100 samples at 440 Hz. An octave higher it would be 50, and the
    // limit of 0.65 leaves room for the pitch already falling during the first cycle.
    EXPECT_LT (firstPeriod, 0.65 * laterPeriod);
}

TEST (SynthEngines, SeededGeneratorRepeatsTheNoteAndEnginesOutOfRangePlayTheLead)
{
    EXPECT_EQ (render (2, -1, 60, 0.7f, 48000.0, 0.05, 7).left, render (2, -1, 60, 0.7f, 48000.0, 0.05, 7).left);
    // The counterpart of the line above: another seed must change the sound, or the repeat would
    // prove nothing about the generator.
    EXPECT_NE (render (2, -1, 60, 0.7f, 48000.0, 0.05, 7).left, render (2, -1, 60, 0.7f, 48000.0, 0.05, 8).left);

    const auto lead = render (6, -1, 60, 0.7f, 48000.0, 0.05).left;
    EXPECT_EQ (render (10, -1, 60, 0.7f, 48000.0, 0.05).left, lead);
    EXPECT_EQ (render (-1, -1, 60, 0.7f, 48000.0, 0.05).left, lead);

    EXPECT_EQ (render (8, 99, 60, 0.7f, 48000.0, 0.05).left, render (8, 13, 60, 0.7f, 48000.0, 0.05).left);
    EXPECT_EQ (render (8, -3, 60, 0.7f, 48000.0, 0.05).left, render (8, 0, 60, 0.7f, 48000.0, 0.05).left);
    EXPECT_EQ (render (9, 5, 60, 0.7f, 48000.0, 0.05).left, render (9, 2, 60, 0.7f, 48000.0, 0.05).left);
}

//==============================================================================
TEST (SynthBuildingBlocks, OscillatorWaveformsHaveTheirHarmonicSeries)
{
    constexpr double sr = 48000.0, f = 1000.0;
    const auto pi = juce::MathConstants<double>::pi;

    struct Case
    {
        int waveform;
        float width;
        double harmonics[4]; // amplitudes of harmonics 1 … 4
    };

    // The pulse follows 2 / (n pi) * sin (n pi w), so with w = 0.25 its fourth harmonic vanishes.
    // Square and pulse are expected at half the height of a wave between -1 and 1, whose
    // fundamental would be 4 / pi. Waveform 17 is not a listed one and must sound as the triangle.
    const Case cases[] = {
        { synth::sawWave, 0.5f, { 2 / pi, 1 / pi, 2 / (3 * pi), 1 / (2 * pi) } },
        { synth::squareWave, 0.5f, { 2 / pi, 0, 2 / (3 * pi), 0 } },
        { synth::pulseWave, 0.25f, { 2 / pi * std::sin (pi / 4), 1 / pi, 2 / (3 * pi) * std::sin (pi / 4), 0 } },
        { synth::sineWave, 0.5f, { 1, 0, 0, 0 } },
        { synth::triangleWave, 0.5f, { 8 / (pi * pi), 0, 8 / (9 * pi * pi), 0 } },
        { 17, 0.5f, { 8 / (pi * pi), 0, 8 / (9 * pi * pi), 0 } },
    };

    for (const auto& c : cases)
    {
        synth::Oscillator osc { 0.3f, (float) (f / sr) };
        std::vector<float> x ((size_t) sr);
        for (auto& s : x)
            s = osc.next (c.waveform, c.width);

        for (int h = 1; h <= 4; ++h)
        {
            SCOPED_TRACE (testing::Message() << "waveform " << c.waveform << " harmonic " << h);
            // The tolerance is 1 percent of the fundamental for all four harmonics, which also
            // gives the ones expected to be 0 a usable limit.
            EXPECT_NEAR (toneAmplitude (x, 0, x.size(), f * h, sr), c.harmonics[h - 1], 0.01 * c.harmonics[0]);
        }
    }
}

TEST (SynthBuildingBlocks, PhaseStaysInOneCycleForIncrementsAboveOne)
{
    // A pitch envelope on a top note at a low rate can step more than a whole cycle per sample.
    for (const float increment : { 0.7f, 1.0f, 1.3f, 2.6f })
    {
        // From 0.9 a step of 2.6 leads to 3.5, and taking off a single cycle would leave 2.5. The
        // wrap has to remove all whole cycles for the phase to end at 0.5.
        synth::Oscillator osc { 0.9f, increment };
        for (int i = 0; i < 1000; ++i)
        {
            const auto s = osc.next (synth::sawWave, 0.5f);
            ASSERT_GE (osc.phase, 0.0f);
            ASSERT_LT (osc.phase, 1.0f);
            ASSERT_LE (std::abs (s), 2.0f);
        }
    }
}

TEST (SynthBuildingBlocks, LowpassPassesLowsAndPeaksAtCutoffByItsDamping)
{
    constexpr double sr = 48000.0, cutoff = 1000.0;

    // Feeds a sine of amplitude 1, so the measured amplitude is the gain itself. Each call has a
    // new filter, and only the second half second is measured, after the starting transient has
    // died away.
    const auto gainAt = [] (double frequency, const synth::LowpassCoefficients& c)
    {
        synth::LowpassFilter filter;
        std::vector<float> y (48000);
        for (size_t n = 0; n < y.size(); ++n)
            y[n] = filter.process ((float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) n / sr), c);
        return toneAmplitude (y, 24000, 24000, frequency, sr);
    };

    // The gain at the cutoff should be 1 / k, so these values expect 0.5, 1.1 and 7.98. Three
    // octaves up a two-pole slope leaves about 1/64, or 0.016, which the 0.02 limit admits.
    for (const double k : { 2.0, 1.0 / 1.1, 1.0 / (9.0 * 0.82 + 0.6) })
    {
        SCOPED_TRACE (testing::Message() << "k " << k);
        const auto c = synth::LowpassCoefficients::make (cutoff, k, sr);
        EXPECT_NEAR (gainAt (50.0, c), 1.0, 0.01);
        EXPECT_NEAR (gainAt (cutoff, c), 1.0 / k, 0.01 / k);
        EXPECT_LT (gainAt (8.0 * cutoff, c), 0.02);
    }

    // Cutoffs beyond 0.45 of the rate are held there, where the filter is still stable.
    const auto top = synth::LowpassCoefficients::make (0.45 * sr, 1.0, sr);
    const auto beyond = synth::LowpassCoefficients::make (1.0e7, 1.0, sr);
    EXPECT_EQ (beyond.a1, top.a1);
    EXPECT_EQ (beyond.a3, top.a3);
}

TEST (SynthBuildingBlocks, SaturationFollowsTanhAndEndsAtFullScale)
{
    double worst = 0.0;
    for (float x = -20.0f; x <= 20.0f; x += 0.001f)
        worst = std::max (worst, std::abs ((double) synth::saturate (x) - std::tanh ((double) x)));

    EXPECT_LT (worst, 2.0e-7);
    // Far outside the swept range the result must be exactly 1, not merely close, so an
    // approximation that keeps growing for large inputs would fail here.
    EXPECT_EQ (synth::saturate (1000.0f), 1.0f);
    EXPECT_EQ (synth::saturate (-1000.0f), -1.0f);
}

// A block of raw samples is the engine's next() sample by sample (the analog engine's own block entry point gets
// the counters next() would have used), through a key release in the middle of a block.
TEST (SynthEngines, BlockRenderFollowsTheSampleBySampleEngine)
{
    struct Config
    {
        int engine, preset;
    };

    std::vector<Config> configs;
    // Starts at -1 to take in the fallback to the lead as well.
    for (int engine = -1; engine <= 7; ++engine)
        configs.push_back ({ engine, -1 });
    for (int preset = 0; preset < synth::numAnalogPresets; ++preset)
        configs.push_back ({ 8, preset });
    for (int preset = 0; preset < synth::numFmPresets; ++preset)
        configs.push_back ({ 9, preset });

    constexpr double rate = 48000.0;
    constexpr int length = 9000, releaseAt = 5000;

    for (const auto& c : configs)
        for (const auto block : { 1, 37, 64 })
        {
            SCOPED_TRACE (testing::Message() << "engine " << c.engine << " preset " << c.preset << ", blocks of " << block);
            const synth::EngineNote note { 57, 0.8f, noteFrequency (57), rate, c.preset };

            juce::Random randomForBlocks (5);
            synth::SynthEngine blocks;
            blocks.start (c.engine, note, randomForBlocks);

            // The one-by-one reference: the engine's next(), or for the analog engine its block call made the way
            // the engine's note start and counters imply.
            juce::Random randomForReference (5);
            synth::SynthEngine one;
            synth::AnalogEngine analog;
            if (c.engine == 8)
            {
                // Both generators begin at seed 5, but the samples match only if the bare analog
                // engine starts after three floats have been drawn. A change in how many values
                // SynthEngine draws before starting it must be repeated here.
                for (int i = 0; i < 3; ++i)
                    randomForReference.nextFloat();
                analog.start (synth::analogPresets[(size_t) c.preset], synth::isStereoAnalogPreset (c.preset), note,
                              randomForReference);
            }
            else
            {
                one.start (c.engine, note, randomForReference);
            }

            std::vector<float> left ((size_t) block), right ((size_t) block), refLeft ((size_t) block),
                refRight ((size_t) block);
            // The analog engine's block call takes the counter of its first sample, so this begins
            // at 1 and grows by each block's length.
            std::int64_t counter = 1;

            for (int start = 0; start < length;)
            {
                // Cut so that no block runs past the end or across the release. With blocks of 37
                // the 136th starts at 4995 and is shortened to 5 samples, so start lands exactly
                // on 5000 and the test for equality below is met.
                const auto n = std::min ({ block, length - start, start < releaseAt ? releaseAt - start : block });

                if (start == releaseAt)
                {
                    blocks.release();
                    one.release();
                    analog.release();
                }

                blocks.render (left.data(), right.data(), n);

                if (c.engine == 8)
                {
                    analog.render (refLeft.data(), refRight.data(), n, counter);
                    counter += n;
                }
                else
                {
                    for (int i = 0; i < n; ++i)
                    {
                        const auto s = one.next();
                        refLeft[(size_t) i] = s.left;
                        refRight[(size_t) i] = s.right;
                    }
                }

                for (int i = 0; i < n; ++i)
                {
                    // Compared exactly, with no tolerance, and stopped at the first difference,
                    // since later samples would follow from it.
                    ASSERT_EQ (left[(size_t) i], refLeft[(size_t) i]) << "sample " << start + i;
                    ASSERT_EQ (right[(size_t) i], refRight[(size_t) i]) << "sample " << start + i;
                }

                start += n;
            }
        }
}
