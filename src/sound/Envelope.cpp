#include "Envelope.h"
#include "WideLoops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace synth
{
    namespace
    {
        /** 2^exponent for exponents a double holds without going subnormal. */
        double powerOfTwo (int exponent) noexcept
        {
            const auto bits = (std::uint64_t) (exponent + 1023) << 52;
            double x = 0.0;
            std::memcpy (&x, &bits, sizeof (x));
            return x;
        }

        /** Writes up to `maxCount` levels of a ramp from `start` by `rate` per sample (up when `rising`), each the
            float sum or difference of the level before and `rate`, for as long as that is computable without
            stepping: while every result stays in start's power-of-two range [low, 2 low) the float spacing there is
            fixed, so each step moves by `rate` rounded to that spacing, and level j is start ± j · that step
            exactly. Stops before a step that would leave the range, would round a halfway case (its even
            neighbour alternates) or would reach `limit` (rising: ≥ limit; falling: ≤ limit), which the caller takes
            one sample at a time. Returns how many were written; 0 when the next one is such a step.
        */
        QUORVELLE_WIDE_LOOPS
        int writeExactRamp (float* levels, int maxCount, float start, float rate, bool rising, float limit) noexcept
        {
            if (maxCount <= 0 || ! (start >= std::numeric_limits<float>::min())
                || ! (start <= std::numeric_limits<float>::max()) || ! (rate > 0.0f)
                || ! (rate <= std::numeric_limits<float>::max()) || std::isnan (limit))
                return 0;

            // start's range [low, high) and the float spacing there, from its exponent bits.
            std::uint32_t bits = 0;
            std::memcpy (&bits, &start, sizeof (bits));
            const auto exponent = (int) ((bits >> 23) & 0xff) - 127;
            const auto low = powerOfTwo (exponent);
            const auto high = 2.0 * low;
            const auto spacing = powerOfTwo (exponent - 23);

            // A rate this far above the spacing leaves the range at once.
            const auto steps = (double) rate / spacing;
            if (! (steps < 0x1p30))
                return 0;

            const auto whole = (double) (std::int64_t) steps;
            const auto fraction = steps - whole;

            if (fraction == 0.5)
                return 0;

            const auto delta = (fraction < 0.5 ? whole : whole + 1.0) * spacing;
            const auto v = (double) start;
            const auto r = (double) rate;

            if (delta == 0.0)
            {
                // Every step rounds back to the start.
                if (rising ? ! (v < limit) : ! (v > limit))
                    return 0;

                std::fill (levels, levels + maxCount, start);
                return maxCount;
            }

            // Sums of these doubles are exact (the operands are floats within 2^49 of each other), so the checks
            // say exactly what the float steps do.
            const auto ceiling = rising ? std::min (high, (double) limit) : 0.0;

            const auto stepWorks = [&] (double j)
            {
                if (rising)
                    return v + (j - 1.0) * delta + r < high && v + j * delta < ceiling;

                return v - (j - 1.0) * delta - r >= low && v - j * delta > limit;
            };

            // Upper bounds on the count from each condition, then the exact check walks back if rounding made
            // them one too many.
            const auto bound = [maxCount] (double x) { return x >= (double) maxCount ? maxCount : (x > 0.0 ? (int) x : 0); };
            const auto ceiling1 = [&] (double x) { const auto c = bound (x); return (double) c < x && c < maxCount ? c + 1 : c; };

            auto count = rising ? std::min (ceiling1 ((high - v - r) / delta), ceiling1 ((ceiling - v) / delta) - 1)
                                : std::min (bound ((v - r - low) / delta) + 1, ceiling1 ((v - limit) / delta) - 1);
            count = std::clamp (count, 0, maxCount);

            while (count > 0 && ! stepWorks ((double) count))
                --count;

            const auto step = rising ? (float) delta : -(float) delta;

            for (int j = 0; j < count; ++j)
                levels[j] = start + (float) (j + 1) * step;

            return count;
        }
    }

    Envelope::Envelope() noexcept
    {
        recalculateRates();
    }

    void Envelope::setSampleRate (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
    }

    void Envelope::setParameters (const Parameters& newParameters) noexcept
    {
        parameters = newParameters;
        recalculateRates();
    }

    void Envelope::reset() noexcept
    {
        level = 0.0f;
        state = State::idle;
    }

    void Envelope::noteOn() noexcept
    {
        if (attackRate > 0.0f)
        {
            state = State::attack;
        }
        else if (decayRate > 0.0f)
        {
            level = 1.0f;
            state = State::decay;
        }
        else
        {
            level = parameters.sustain;
            state = State::sustain;
        }
    }

    void Envelope::noteOff() noexcept
    {
        if (state == State::idle)
            return;

        if (parameters.release > 0.0f)
        {
            releaseRate = (float) (level / (parameters.release * sampleRate));
            state = State::release;
        }
        else
        {
            reset();
        }
    }

    void Envelope::recalculateRates() noexcept
    {
        const auto rate = [this] (float distance, float seconds)
        {
            return seconds > 0.0f ? (float) (distance / (seconds * sampleRate)) : -1.0f;
        };

        attackRate = rate (1.0f, parameters.attack);
        decayRate = rate (1.0f - parameters.sustain, parameters.decay);
        releaseRate = rate (parameters.sustain, parameters.release);

        // A segment running with a rate that no longer moves it, or a decay already at its sustain, is over.
        if ((state == State::attack && attackRate <= 0.0f)
            || (state == State::decay && (decayRate <= 0.0f || level <= parameters.sustain))
            || (state == State::release && releaseRate <= 0.0f))
            goToNextState();
    }

    void Envelope::goToNextState() noexcept
    {
        switch (state)
        {
            case State::attack:  state = decayRate > 0.0f ? State::decay : State::sustain; break;
            case State::decay:   state = State::sustain; break;
            case State::release: reset(); break;
            case State::idle:
            case State::sustain: break;
        }
    }

    float Envelope::getNextSample() noexcept
    {
        switch (state)
        {
            case State::idle:
                return 0.0f;

            case State::attack:
                level += attackRate;

                if (level >= 1.0f)
                {
                    level = 1.0f;
                    goToNextState();
                }
                break;

            case State::decay:
                level -= decayRate;

                if (level <= parameters.sustain)
                {
                    level = parameters.sustain;
                    goToNextState();
                }
                break;

            case State::sustain:
                level = parameters.sustain;
                break;

            case State::release:
                level -= releaseRate;

                if (level <= 0.0f)
                    goToNextState();
                break;
        }

        return level;
    }

    int Envelope::renderRamp (float* levels, int numSamples) noexcept
    {
        int count = 0;

        switch (state)
        {
            case State::attack:  count = writeExactRamp (levels, numSamples, level, attackRate, true, 1.0f); break;
            case State::decay:   count = writeExactRamp (levels, numSamples, level, decayRate, false, parameters.sustain); break;
            case State::release: count = writeExactRamp (levels, numSamples, level, releaseRate, false, 0.0f); break;
            case State::idle:
            case State::sustain: break;
        }

        if (count > 0)
            level = levels[count - 1];

        return count;
    }

    int Envelope::render (float* levels, int numSamples) noexcept
    {
        int i = 0;

        while (i < numSamples)
        {
            if (state == State::idle)
            {
                std::fill (levels + i, levels + numSamples, 0.0f);
                return i;
            }

            if (state == State::sustain)
            {
                level = parameters.sustain;
                std::fill (levels + i, levels + numSamples, level);
                return numSamples;
            }

            i += renderRamp (levels + i, numSamples - i);

            // The step that changes range or ends the segment.
            if (i < numSamples)
                levels[i++] = getNextSample();
        }

        return numSamples;
    }
}
