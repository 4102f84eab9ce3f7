/*
 * Plays notes from 16-bit samples. chooseSample() turns a note into a sample, a layer and a rate;
 * start() takes these over with raw pointers into the instrument; next() and render() then move
 * the shared read position. render() takes long stretches through readStretch() where
 * constantSteps() shows the positions to be evenly spaced, and hands single samples to next() near
 * a loop's end, the sample's end or a change of the position's power-of-two range. Both paths must
 * compute alike, or render() would no longer match repeated next() calls.
 */
#include "SamplePlayer.h"
#include "WideLoops.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace synth
{
    SampleChoice chooseSample (const SampledInstrument& instrument, int note, float velocity, double outputRate) noexcept
    {
        // At least 1, so that count - 1 below is a valid upper limit even for an instrument
        // without notes.
        const auto count = juce::jlimit (1, SampledInstrument::maxSamples, instrument.noteCount);
        const auto layers = juce::jlimit (1, SampledInstrument::maxLayers, instrument.layers);

        SampleChoice choice;
        // Samples lie three semitones apart: with lowNote 24, note 28 gives 4 / 3, rounded to
        // sample 1 (note 27). Notes beyond either end take the outermost sample and are transposed
        // further.
        choice.sampleIndex = juce::jlimit (0, count - 1, (int) std::lround ((note - instrument.lowNote) / 3.0));

        if (layers == 2)
            choice.layer = velocity >= 0.6f ? 1 : 0;
        else if (layers == 3)
            choice.layer = velocity < 0.42f ? 0 : (velocity < 0.78f ? 1 : 2);

        if (instrument.entries[choice.layer][choice.sampleIndex].frames == 0)
            choice.layer = 0;

        const auto semitones = note - (instrument.lowNote + 3 * choice.sampleIndex);
        const auto outRate = outputRate > 0.0 ? outputRate : 44100.0;
        // One semitone up from a 44100 Hz sample at 48000 Hz output: 1.0595 · 44100 / 48000 ≈
        // 0.973 frames per output sample.
        choice.rate = std::exp2 (semitones / 12.0) * instrument.sampleRate / outRate;
        return choice;
    }

    float sampledNoteLevel (const SampledInstrument& instrument, const Instrument& row, float velocity) noexcept
    {
        // Both curves reach 1 at full velocity; at 0.5 the first gives 0.4375 and the second
        // 0.775.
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
        // Held to the last frame: a position below loopEnd then has its right-hand neighbour
        // within the stored data. Loop points 0 and 0 fail the test below and mean no loop.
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

        // A loop rather than a single step, since a high rate can overshoot a short loop more than
        // once. Subtracting the length keeps the fraction: with a loop from 100 to 200, position
        // 200.5 becomes 100.5.
        if (looped)
            while (position >= loopEnd)
                position -= loopEnd - loopStart;

        // The last frame has no right-hand neighbour, so it serves only as the second point of the
        // interpolation before it.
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

    namespace
    {
        /** How many read positions from `position` on, each the double sum of the one before and `rate`, are
            position + k · step exactly: while the sums stay within position's power-of-two range the double
            spacing there is fixed, so every sum moves by `rate` rounded to it. Stops (with margin) before the range
            ends, and gives 0 when the next sum must be taken one by one: a range change, or a rate exactly halfway
            between two spacings (ties round to the even neighbour, which alternates).
        */
        int constantSteps (double position, double rate, int maxCount, double& step) noexcept
        {
            std::uint64_t bits = 0;
            std::memcpy (&bits, &position, sizeof (bits));
            const auto biased = (int) ((bits >> 52) & 0x7ff);

            // A biased exponent above 53 keeps that of the spacing, 52 lower, in the normal range.
            // Position 0 has exponent 0 and is refused, so the first sample after start() comes
            // from next(). The negated comparison also refuses a NaN rate.
            if (maxCount <= 0 || (bits >> 63) != 0 || biased <= 53 || biased >= 0x7ff || ! (rate >= 0.0))
                return 0;

            const auto powerOfTwo = [] (int biasedExponent)
            {
                const auto b = (std::uint64_t) biasedExponent << 52;
                double x = 0.0;
                std::memcpy (&x, &b, sizeof (x));
                return x;
            };

            // For position 5 the biased exponent is 1025: the range ends at 8 and neighbouring
            // doubles lie 2^-50 apart.
            const auto high = powerOfTwo (biased + 1);
            const auto spacing = powerOfTwo (biased - 52);
            const auto steps = rate / spacing;

            // Below 2^50 the conversion to a 64-bit integer cannot overflow and the fraction is
            // still exact. Infinite results are refused here too.
            if (! (steps < 0x1p50))
                return 0;

            const auto whole = (double) (std::int64_t) steps;
            const auto fraction = steps - whole;

            if (fraction == 0.5)
                return 0;

            step = (fraction < 0.5 ? whole : whole + 1.0) * spacing;

            // A rate below half a spacing is lost in the sum, so the position stands still for the
            // whole count; returning here also avoids dividing by zero.
            if (step == 0.0)
                return maxCount;

            // Position 1000 at rate 1 has 1024 as its range end, so 24 - 2 = 22 steps are granted.
            // next() then carries the position over 1024, after which long stretches resume.
            const auto room = (high - position) / step - 2.0;
            return room >= 1.0 ? (int) std::min (room, (double) maxCount) : 0;
        }
    }

    // Does no bounds or loop checks: the caller must have made sure that every position of the
    // stretch, and the frame after it, lies before the limit, and that `step` came from
    // constantSteps() for this position.
    template <bool stereo>
    [[gnu::always_inline]] inline void SamplePlayer::readStretch (float* __restrict outLeft, float* __restrict outRight, int numSamples,
                                    double step) noexcept
    {
        constexpr int chunk = 64;
        alignas (16) int index[chunk];
        alignas (16) float fraction[chunk];
        alignas (16) std::uint32_t pairs[chunk];

        const auto interpolate = [&] (const std::int16_t* __restrict data, float* __restrict out, int count)
        {
            // The two frames either side of a position are neighbours: one 32-bit read fetches both (the low half
            // is the first frame on a little-endian machine), and the split happens in the vectorised loop.
            if constexpr (std::endian::native == std::endian::little)
            {
                for (int k = 0; k < count; ++k)
                    std::memcpy (pairs + k, data + index[k], sizeof (std::uint32_t));
            }
            else
            {
                for (int k = 0; k < count; ++k)
                    pairs[k] = (std::uint32_t) (std::uint16_t) data[index[k]]
                             | ((std::uint32_t) (std::uint16_t) data[index[k] + 1] << 16);
            }

            for (int k = 0; k < count; ++k)
            {
                // The casts through 16 bits bring the sign back: 0xffff becomes -1, not 65535.
                const auto a = (float) (std::int16_t) (pairs[k] & 0xffffu);
                const auto b = (float) (std::int16_t) (pairs[k] >> 16);
                // The same operations in the same order as in next(), which keeps the results
                // equal.
                out[k] = (a + (b - a) * fraction[k]) * scale;
            }
        };

        for (int done = 0; done < numSamples; done += chunk)
        {
            const auto count = std::min (chunk, numSamples - done);
            const auto p = position;

            for (int k = 0; k < count; ++k)
            {
                // Multiplying from the chunk's first position makes the iterations independent, so
                // that the loop can be vectorised. It equals the running sum of next() only
                // because constantSteps() vouched for the step.
                const auto at = p + (double) k * step;
                index[k] = (int) at;
                fraction[k] = (float) (at - (double) index[k]);
            }

            position = p + (double) count * step;

            interpolate (left, outLeft + done, count);

            if constexpr (stereo)
                interpolate (right, outRight + done, count);
            else
                std::copy (outLeft + done, outLeft + done + count, outRight + done);
        }
    }

    QUORVELLE_WIDE_LOOPS
    int SamplePlayer::render (float* outLeft, float* outRight, int numSamples) noexcept
    {
        int done = 0;

        while (done < numSamples)
        {
            // The silent sample on which next() set the flag is already counted in `done`; the
            // zeros written here are not.
            if (finished)
            {
                std::fill (outLeft + done, outLeft + numSamples, 0.0f);
                std::fill (outRight + done, outRight + numSamples, 0.0f);
                return done;
            }

            // The stretch that cannot reach the loop's end or the sample's last frame needs no checks; two
            // samples of margin cover the rounding of the positions' sums.
            auto safe = 0;

            // With fewer than two frames the stretch stays 0 and each sample comes from next(), as
            // silence.
            if (frames >= 2)
            {
                const auto limit = looped ? loopEnd : (double) (frames - 1);
                const auto room = limit - position;
                const auto remaining = numSamples - done;

                // A rate of 0 never reaches the limit, and the division below could not handle it.
                if (rate == 0.0 && room > 0.0)
                    safe = remaining;
                else if (rate > 0.0 && room > 0.0)
                    safe = (int) std::min ((double) remaining, std::max (0.0, room / rate - 2.0));

                safe = juce::jlimit (0, remaining, safe);
            }

            auto step = 0.0;

            // The stretch may be cut further at a power-of-two range. A count of 0 falls through
            // to one next() call, so the loop always advances.
            if (const auto count = constantSteps (position, rate, safe, step); count > 0)
            {
                if (right != nullptr)
                    readStretch<true> (outLeft + done, outRight + done, count, step);
                else
                    readStretch<false> (outLeft + done, outRight + done, count, step);

                done += count;
                continue;
            }

            const auto sample = next();
            outLeft[done] = sample.left;
            outRight[done] = sample.right;
            ++done;
        }

        return done;
    }
}
