/*
 * Renders notes through synth::AnalogEngine in blocks and through a per-sample reference engine,
 * then bounds the largest difference between the two relative to the reference's peak. Both sides
 * seed juce::Random alike before start, so their oscillators and modulators begin at the same
 * phases. Sample counters run from 1, and the key release falls before the same sample index in
 * both. Further tests compare single steps with one long render, push notes and sample rates to
 * extremes, and hold the loop versions of tanh and sine to the library's.
 */
#include <sound/sound.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;

    /** The analog engine as it was when it rendered one sample per call with the library's sin and exp: the
        reference the block renderer must match. It draws its random numbers in the same order. With
        `roundedPitch` the vibrato's sine and the pitch's power are synth::rounded's, as the block renderer's are.
    */
    class ReferenceAnalogEngine
    {
    public:
        bool roundedPitch = false;

        // Draws ten random phases in a fixed order: seven unison oscillators, the second
        // oscillator, the filter LFO, the pulse-width LFO. Changing that order would give a seed
        // other phases than the engine under test has. The pitch level, the sub phase and the
        // filters are not reset here, so one instance serves one note.
        void start (const synth::AnalogPreset& preset, bool stereoPreset, const synth::EngineNote& note, juce::Random& random)
        {
            p = preset;
            sampleRate = note.sampleRate;
            velocity = note.velocity;
            noteIncrement = (float) (note.frequency / sampleRate);
            pwmIncrement = (float) (p.pwmRate / sampleRate);
            lfoIncrement = (float) (p.lfoRate / sampleRate);
            noteNumber = note.note;

            unison = juce::jlimit (1, maxUnison, p.voices);
            // Detuned voices add roughly like uncorrelated signals, hence the square root. The 2
            // makes up for the half share a centred voice gives each side: a single voice comes
            // out at 0.5 * 2 = 1.
            unisonGain = 2.0f / std::sqrt ((float) unison);

            // Runs over all seven slots whatever the unison count, so the number of random draws
            // does not depend on the preset. next() does not read the slots past the count.
            for (int j = 0; j < maxUnison; ++j)
            {
                const auto index = (size_t) j;
                oscillators[index].phase = random.nextFloat();
                // Spreads the voices evenly from -1 to 1; a single voice sits at 0, which also
                // avoids dividing by zero. With 3 voices and a detune of 20 the voices lie at -10,
                // 0 and 10 cents.
                const auto q = unison < 2 ? 0.0f : 2.0f * (float) j / (float) (unison - 1) - 1.0f;
                detuneRatio[index] = std::exp2 (q * p.detune / 2.0f / 1200.0f);
                // Even voices lean left and odd ones right. With a spread of 1, voice 0 has a
                // right share of 0 and voice 1 a right share of 1; next() gives the left side the
                // remainder.
                const auto pan = (j % 2 == 0 ? -0.5f : 0.5f) * p.spread;
                rightShare[index] = unison >= 2 ? 0.5f + pan : 0.5f;
            }

            osc2.phase = random.nextFloat();
            osc2Ratio = std::exp2 (p.osc2Interval / 12.0f);

            // The sample rate goes first because juce::ADSR turns the times into per-sample steps
            // when the parameters are set.
            filterEnvelope.setSampleRate (sampleRate);
            filterEnvelope.setParameters ({ p.filterAttack, p.filterDecay, p.filterSustain, p.filterRelease });
            filterEnvelope.reset();
            filterEnvelope.noteOn();

            lfoPhase = random.nextFloat();
            pwmPhase = random.nextFloat();

            // A pitch time of 0 gives a multiplier of 0: the first sample still takes the full
            // pitch amount and the second takes none.
            pitchMultiplier = p.pitchTime > 0.0f ? synth::DecayingLevel::decayMultiplier (0.35 * p.pitchTime, sampleRate) : 0.0;
            stereo = stereoPreset && p.spread > 0.0f;
            // A full-scale input leaves the saturation at about tanh (drive), so this factor
            // brings it back to about 1.
            driveNorm = p.drive > 1.0f ? 1.0f / std::tanh (p.drive) : 1.0f;
            // More resonance means less damping: about 1.67 at a resonance of 0 and 0.10 at 1. The
            // 0.6 keeps the divisor above zero.
            damping = (float) (1.0 / (9.0 * p.resonance + 0.6));
            piOverRate = (float) (juce::MathConstants<double>::pi / sampleRate);
            nyquistGuard = (float) (0.45 * sampleRate);

            // next() refreshes the coefficients when the counter is a multiple of 8, so samples 1
            // to 7 run on the ones set here.
            if (filtered())
                updateFilter (0.0f);
        }

        void release() { filterEnvelope.noteOff(); }

        // Expects consecutive counters from 1: the time comes from the counter, while the phases,
        // envelope and filters move on by one step per call.
        synth::StereoSample next (std::int64_t counter)
        {
            const auto t = (double) (counter - 1) / sampleRate;

            auto semitones = 0.0f;
            if (p.pitchAmount != 0.0f)
            {
                // The level is used before it decays, so the first sample gets the whole pitch
                // amount.
                semitones = p.pitchAmount * (float) pitchLevel;
                pitchLevel *= pitchMultiplier;
                if (pitchLevel < synth::silentLevel)
                    pitchLevel = 0.0;
            }

            if (p.vibDepth > 0.0f && t > p.vibDelay)
            {
                // The vibrato fades in over half a second: 0.25 s after the delay it stands at
                // 0.5.
                const auto fadeIn = (float) std::min (2.0 * (t - p.vibDelay), 1.0);
                auto cycles = p.vibRate * t;
                // The whole cycles are dropped while still in double, so the float angle keeps its
                // precision late in a long note.
                cycles -= std::floor (cycles);
                const auto angle = twoPi * (float) cycles;
                // The depth is in cents, hence the 0.01: a depth of 10 swings the pitch by 0.1
                // semitone either way.
                semitones += (roundedPitch ? synth::rounded::sin (angle) : std::sin (angle)) * p.vibDepth * fadeIn * 0.01f;
            }

            const auto octaves = semitones * (1.0f / 12.0f);
            const auto pitch = semitones != 0.0f ? (roundedPitch ? synth::rounded::exp2 (octaves) : std::exp2 (octaves)) : 1.0f;

            auto width = p.width;
            if (p.pwmDepth > 0.0f)
            {
                // The limits keep the pulse from collapsing to a constant level. This sine stays
                // the library's even with roundedPitch.
                width = juce::jlimit (0.05f, 0.95f, p.pwmDepth * std::sin (twoPi * pwmPhase) + p.width);
                synth::advancePhase (pwmPhase, pwmIncrement);
            }

            const auto base = pitch * noteIncrement;
            auto left = 0.0f, right = 0.0f;

            for (size_t j = 0; j < (size_t) unison; ++j)
            {
                auto& osc = oscillators[j];
                osc.increment = base * detuneRatio[j];
                const auto s = osc.next (p.wave, width);
                right += rightShare[j] * s;
                left += (1.0f - rightShare[j]) * s;
            }

            left *= unisonGain;
            right *= unisonGain;

            if (p.osc2Level > 0.0f)
            {
                // Joins after the unison gain and equally on both sides, so neither the voice
                // count nor the spread changes its level.
                osc2.increment = osc2Ratio * base;
                const auto s = osc2.next (p.osc2Wave, width) * p.osc2Level;
                left += s;
                right += s;
            }

            if (p.subLevel > 0.0f)
            {
                // Half the increment puts the sub an octave below the note. The square is read
                // before its phase moves on.
                const auto s = p.subLevel * synth::bandLimitedSquare (subPhase, base * 0.5f);
                synth::advancePhase (subPhase, base * 0.5f);
                left += s;
                right += s;
            }

            // Stepped on every sample although its level is used on every eighth, so the attack
            // and release times hold.
            const auto filterEnvelopeLevel = filterEnvelope.getNextSample();
            if (filtered() && counter % 8 == 0)
                updateFilter (filterEnvelopeLevel);

            // Advanced after the filter update, which therefore sees the phase of the current
            // sample; swapping the two would shift the filter sweep by one step.
            if (p.lfoRate > 0.0f)
                synth::advancePhase (lfoPhase, lfoIncrement);

            if (filtered())
            {
                // A mono note returns its left sample on both sides, so the right channel's filter
                // and saturation can be skipped.
                left = leftFilter.process (left, coeffs);
                if (stereo)
                    right = rightFilter.process (right, coeffs);
            }

            if (p.drive > 1.0f)
            {
                left = synth::saturate (left * p.drive) * driveNorm;
                if (stereo)
                    right = synth::saturate (right * p.drive) * driveNorm;
            }

            return { left, stereo ? right : left };
        }

    private:
        static constexpr int maxUnison = 7;

        // Sums the cutoff's modulation in octaves. A velocity of 0.6 and note 60 are neutral: with
        // a key tracking of 1, note 57 lowers the cutoff by a quarter octave.
        void updateFilter (float level)
        {
            auto octaves = (velocity - 0.6f) * p.velAmount + level * p.envAmount + (float) (noteNumber - 60) * p.keyTrack / 12.0f;
            // Swings between 0 and the full depth, so the LFO raises the cutoff and never lowers
            // it: phase 0 adds nothing, phase 0.5 adds lfoDepth.
            if (p.lfoDepth > 0.0f)
                octaves += (1.0f - std::cos (twoPi * lfoPhase)) * p.lfoDepth / 2.0f;

            // The upper limit, 21600 Hz at a rate of 48000, keeps the tangent below clear of its
            // pole at half the sample rate.
            const auto cutoff = juce::jlimit (30.0f, nyquistGuard, p.cutoff * std::exp2 (octaves));
            const auto g = std::tan (piOverRate * cutoff);
            const auto a1 = 1.0f / (1.0f + g * (g + damping));
            const auto a2 = g * a1;
            coeffs = { a1, a2, g * a2 };
        }

        // Goes by the preset's own cutoff, not the modulated one, so a note is filtered from start
        // to end or not at all.
        bool filtered() const { return p.cutoff < 15000.0f; }

        synth::AnalogPreset p {};
        int unison = 1;
        float unisonGain = 1.0f;
        std::array<synth::Oscillator, maxUnison> oscillators;
        std::array<float, maxUnison> detuneRatio {}, rightShare {};
        synth::Oscillator osc2;
        float osc2Ratio = 1.0f, subPhase = 0.0f;
        synth::LowpassCoefficients coeffs;
        float damping = 2.0f, piOverRate = 0.0f, nyquistGuard = 0.0f;
        synth::LowpassFilter leftFilter, rightFilter;
        juce::ADSR filterEnvelope;
        float lfoPhase = 0.0f, pwmPhase = 0.0f, lfoIncrement = 0.0f, pwmIncrement = 0.0f;
        // start() leaves the level alone, so the glide begins at its full amount only in a fresh
        // instance.
        double pitchLevel = 1.0, pitchMultiplier = 0.0;
        int noteNumber = 60;
        float velocity = 0.0f, noteIncrement = 0.0f;
        double sampleRate = 44100.0;
        float driveNorm = 1.0f;
        bool stereo = false;
    };

    struct Note
    {
        int note = 57;
        float velocity = 0.8f;
        double sampleRate = 48000.0;
    };

    // Equal temperament around note 69 at 440 Hz: the default note 57 is 12 semitones lower, 440 *
    // 2^-1 = 220 Hz.
    synth::EngineNote engineNote (int preset, const Note& n)
    {
        return { n.note, n.velocity, (float) (440.0 * std::exp2 ((n.note - 69) / 12.0)), n.sampleRate, preset };
    }

    struct Render
    {
        std::vector<float> left, right;
    };

    /** `length` samples of a note of `preset` rendered in blocks of `blockSize`, the key released at `releaseAt`. */
    Render renderInBlocks (int preset, const Note& n, int length, int releaseAt, int blockSize)
    {
        juce::Random random (42);
        synth::AnalogEngine engine;
        engine.start (synth::analogPresets[(size_t) preset], synth::isStereoAnalogPreset (preset), engineNote (preset, n), random);

        Render r { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
        for (int done = 0; done < length;)
        {
            if (done == releaseAt)
                engine.release();

            // Blocks end at the release so that it falls where the reference has it.
            auto size = std::min (blockSize, length - done);
            // With blocks of 512 and a release at 86400, 168 full blocks reach 86016 and the next
            // is cut to 384 samples.
            if (done < releaseAt)
                size = std::min (size, releaseAt - done);

            // The engine counts samples from 1, as the reference's next (i + 1) does.
            engine.render (r.left.data() + done, r.right.data() + done, size, done + 1);
            done += size;
        }

        return r;
    }

    // Has to keep the seed of renderInBlocks and release before computing sample `releaseAt`, or
    // the two renders part for reasons unrelated to the engine.
    Render renderReference (int preset, const Note& n, int length, int releaseAt, bool roundedPitch = true)
    {
        juce::Random random (42);
        ReferenceAnalogEngine engine;
        engine.roundedPitch = roundedPitch;
        engine.start (synth::analogPresets[(size_t) preset], synth::isStereoAnalogPreset (preset), engineNote (preset, n), random);

        Render r { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
        for (int i = 0; i < length; ++i)
        {
            if (i == releaseAt)
                engine.release();

            const auto s = engine.next (i + 1);
            r.left[(size_t) i] = s.left;
            r.right[(size_t) i] = s.right;
        }

        return r;
    }

    float peakOf (const Render& r)
    {
        float peak = 0.0f;
        for (size_t i = 0; i < r.left.size(); ++i)
            peak = std::max ({ peak, std::abs (r.left[i]), std::abs (r.right[i]) });
        return peak;
    }

    /** The largest difference between the two renders, relative to the reference's peak. */
    double worstDifference (const Render& a, const Render& reference)
    {
        // `a` may not be longer than the reference, and the reference must not be silent, since
        // its peak is the divisor.
        double worst = 0.0;
        for (size_t i = 0; i < a.left.size(); ++i)
            worst = std::max ({ worst, (double) std::abs (a.left[i] - reference.left[i]), (double) std::abs (a.right[i] - reference.right[i]) });
        return worst / (double) peakOf (reference);
    }
}

//==============================================================================
TEST (AnalogEngine, BlocksOfAnySizeGiveTheReferenceSamples)
{
    // The phases, the pitch, the filter and the envelopes are the reference's to the bit; the drive's saturation and the
    // pulse-width sine are polynomials within 2e-7 of the library's. A pulse width one rounding step off moves the
    // wrap correction, whose slope is 2 / increment, so the pulse presets differ by up to about 2e-5 of the peak
    // (more at the lowest notes and the highest rates, where the increment is tiny).
    // 2.4 s: past every preset's pitch glide and vibrato delay, with the key released at 1.8 s.
    const Note note;
    const auto length = (int) (2.4 * note.sampleRate), releaseAt = (int) (1.8 * note.sampleRate);

    for (int preset = 0; preset < synth::numAnalogPresets; ++preset)
    {
        const auto reference = renderReference (preset, note, length, releaseAt);
        // Stops the test on a near-silent reference, against which a relative difference would
        // mean little.
        ASSERT_GT (peakOf (reference), 0.05f) << "preset " << preset;

        // Sizes 1, 7 and 100 are not multiples of 8, so the filter updates fall at shifting places
        // inside the blocks.
        for (const int blockSize : { 1, 7, 32, 64, 100, 512 })
        {
            SCOPED_TRACE (testing::Message() << "preset " << preset << " blocks of " << blockSize);
            const auto blocks = renderInBlocks (preset, note, length, releaseAt, blockSize);
            EXPECT_LT (worstDifference (blocks, reference), 2.0e-5);
            // The sides must differ exactly when the preset is stereo; a mono preset has to give
            // bit-equal channels.
            EXPECT_EQ (blocks.left != blocks.right, synth::isStereoAnalogPreset (preset));
        }
    }
}

// Against the engine with the library's own sine and power in the pitch: the two sets of functions differ by a
// rounding step in about one argument in a thousand, and the phases, being running sums, keep such a step as a
// phase about 1e-7 of a cycle apart, which the wrap correction magnifies like a pulse width a step off.
TEST (AnalogEngine, ThePitchFunctionsMoveTheSoundByNoMoreThanARoundingStepOfPhase)
{
    const Note note;
    const auto length = (int) (2.4 * note.sampleRate), releaseAt = (int) (1.8 * note.sampleRate);

    for (int preset = 0; preset < synth::numAnalogPresets; ++preset)
    {
        const auto& p = synth::analogPresets[(size_t) preset];
        // Without vibrato or a pitch glide neither function is called, so such a preset has
        // nothing to compare.
        if (p.vibDepth <= 0.0f && p.pitchAmount == 0.0f)
            continue;

        SCOPED_TRACE (testing::Message() << "preset " << preset);
        const auto library = renderReference (preset, note, length, releaseAt, false);
        EXPECT_LT (worstDifference (renderInBlocks (preset, note, length, releaseAt, 512), library), 5.0e-5);
    }
}

TEST (AnalogEngine, NextIsARenderOfOneSample)
{
    for (const int preset : { 7, 10, 12 })
    {
        // The same seed for both engines gives equal starting phases, which the exact comparison
        // below depends on.
        const auto started = [preset] (synth::AnalogEngine& engine)
        {
            juce::Random random (3);
            engine.start (synth::analogPresets[(size_t) preset], true, engineNote (preset, {}), random);
        };

        synth::AnalogEngine stepped, rendered;
        started (stepped);
        started (rendered);

        std::vector<float> steps;
        for (std::int64_t i = 1; i <= 3000; ++i)
            steps.push_back (stepped.next (i).right);

        std::vector<float> left (3000), right (3000);
        rendered.render (left.data(), right.data(), 3000, 1);
        EXPECT_EQ (steps, right) << "preset " << preset;
    }
}

// Note 0 at 192000 Hz has an increment near 4.3e-5, so the wrap correction's slope is about 47000,
// against 436 for note 57 at 48000 Hz. Hence the looser 1e-3 below. Note 127, about 12544 Hz, lies
// above half of the 22050 Hz rate.
TEST (AnalogEngine, ExtremeNotesAndRatesStayFinite)
{
    for (int preset = 0; preset < synth::numAnalogPresets; ++preset)
        for (const int note : { 0, 127 })
            for (const double rate : { 22050.0, 192000.0 })
            {
                SCOPED_TRACE (testing::Message() << "preset " << preset << " note " << note << " rate " << rate);
                const Note n { note, 1.0f, rate };
                const auto length = (int) (0.5 * rate);
                const auto r = renderInBlocks (preset, n, length, length / 2, 256);

                // Finiteness needs its own check because std::max in peakOf and worstDifference
                // passes over a NaN.
                bool finite = true;
                for (size_t i = 0; i < r.left.size(); ++i)
                    finite = finite && std::isfinite (r.left[i]) && std::isfinite (r.right[i]);
                EXPECT_TRUE (finite);
                EXPECT_LT (peakOf (r), 4.0f);

                const auto reference = renderReference (preset, n, length, length / 2);
                EXPECT_LT (worstDifference (r, reference), 1.0e-3);
            }
}

TEST (AnalogEngine, LoopSaturationFollowsTanhAndEndsAtFullScale)
{
    double worst = 0.0;
    for (float x = -20.0f; x <= 20.0f; x += 0.001f)
        worst = std::max (worst, std::abs ((double) synth::saturateInLoop (x) - std::tanh ((double) x)));

    EXPECT_LT (worst, 2.0e-7);
    // From 10 on tanh is closer to 1 than a float can show, so the result must be exactly 1, up to
    // the largest float.
    for (const float x : { 10.0f, 25.0f, 1000.0f, std::numeric_limits<float>::max() })
    {
        EXPECT_EQ (synth::saturateInLoop (x), 1.0f) << x;
        EXPECT_EQ (synth::saturateInLoop (-x), -1.0f) << x;
    }
    EXPECT_EQ (synth::saturateInLoop (0.0f), 0.0f);
}

TEST (AnalogEngine, LoopSineFollowsTheLibrarySine)
{
    double worst = 0.0;
    // The phase is in cycles, from 0 up to 1, and the reference is computed in double so that its
    // own rounding does not count as error.
    for (float phase = 0.0f; phase < 1.0f; phase += 1.0e-5f)
        worst = std::max (worst, std::abs ((double) synth::sinOfPhase (phase) - std::sin (juce::MathConstants<double>::twoPi * (double) phase)));

    EXPECT_LT (worst, 2.0e-7);
}
