/*
 * Adds reverberation to stereo or mono audio in place. Settings become glide targets, and
 * setSampleRate carves one block of storage into comb and all-pass delay lines. processStereo cuts
 * a block into chunks; processChunk feeds the summed input to both channels' combs, runs the comb
 * sums through the all-passes and mixes the result with the dry signal. A shared counter,
 * silentRun, records how long the lines have stayed near zero, and once it reaches the longest
 * line the room is skipped. Glides advance one step per sample on each path, so skipped stretches
 * leave them where a full run would.
 */
#include "RoomReverb.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstring>

namespace synth
{
    namespace
    {
        /** Four floats operated on together: a vector register where the compiler has them, plain floats where not. */
       #if defined (__GNUC__)
        struct Quad
        {
            using Vector = float __attribute__ ((vector_size (16)));
            // Both versions of Quad must keep v indexable by lane, because processChunk reads
            // written.v[k] one float at a time.
            Vector v;

            static Quad fill (float x) noexcept { return { Vector { x, x, x, x } }; }
            static Quad of (float a, float b, float c, float d) noexcept { return { Vector { a, b, c, d } }; }
            // Copying through memcpy puts no alignment demand on the address, which matters
            // because a line position can fall on any float.
            static Quad load (const float* from) noexcept { Quad q; std::memcpy (&q.v, from, sizeof (q.v)); return q; }
            void store (float* to) const noexcept { std::memcpy (to, &v, sizeof (v)); }

            friend Quad operator+ (Quad a, Quad b) noexcept { return { a.v + b.v }; }
            friend Quad operator- (Quad a, Quad b) noexcept { return { a.v - b.v }; }
            friend Quad operator* (Quad a, Quad b) noexcept { return { a.v * b.v }; }

            /** Rows become columns: q[m].v[k] takes q[k].v[m]. */
            static void transpose (Quad (&q)[4]) noexcept
            {
               #if defined (__clang__)
                // Indices 0 to 3 pick from the first operand and 4 to 7 from the second. With rows
                // a, b, c, d, t0 is a0 b0 a1 b1 and t2 is c0 d0 c1 d1, so joining their low halves
                // gives a0 b0 c0 d0, the first column.
                const Vector t0 = __builtin_shufflevector (q[0].v, q[1].v, 0, 4, 1, 5);
                const Vector t1 = __builtin_shufflevector (q[0].v, q[1].v, 2, 6, 3, 7);
                const Vector t2 = __builtin_shufflevector (q[2].v, q[3].v, 0, 4, 1, 5);
                const Vector t3 = __builtin_shufflevector (q[2].v, q[3].v, 2, 6, 3, 7);
                q[0].v = __builtin_shufflevector (t0, t2, 0, 1, 4, 5);
                q[1].v = __builtin_shufflevector (t0, t2, 2, 3, 6, 7);
                q[2].v = __builtin_shufflevector (t1, t3, 0, 1, 4, 5);
                q[3].v = __builtin_shufflevector (t1, t3, 2, 3, 6, 7);
               #else
                using Mask = int __attribute__ ((vector_size (16)));
                // The same index patterns as the branch above, passed as a mask vector; a change
                // to one branch has to be made in the other.
                const Vector t0 = __builtin_shuffle (q[0].v, q[1].v, Mask { 0, 4, 1, 5 });
                const Vector t1 = __builtin_shuffle (q[0].v, q[1].v, Mask { 2, 6, 3, 7 });
                const Vector t2 = __builtin_shuffle (q[2].v, q[3].v, Mask { 0, 4, 1, 5 });
                const Vector t3 = __builtin_shuffle (q[2].v, q[3].v, Mask { 2, 6, 3, 7 });
                q[0].v = __builtin_shuffle (t0, t2, Mask { 0, 1, 4, 5 });
                q[1].v = __builtin_shuffle (t0, t2, Mask { 2, 3, 6, 7 });
                q[2].v = __builtin_shuffle (t1, t3, Mask { 0, 1, 4, 5 });
                q[3].v = __builtin_shuffle (t1, t3, Mask { 2, 3, 6, 7 });
               #endif
            }
        };
       #else
        struct Quad
        {
            float v[4];

            static Quad fill (float x) noexcept { return { { x, x, x, x } }; }
            static Quad of (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
            static Quad load (const float* from) noexcept { Quad q; std::memcpy (q.v, from, sizeof (q.v)); return q; }
            void store (float* to) const noexcept { std::memcpy (to, v, sizeof (v)); }

            template <typename Op>
            static Quad apply (Quad a, Quad b, Op op) noexcept
            {
                // The lanes are worked independently, as in the vector version, so both give a
                // lane the same arithmetic.
                return { { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) } };
            }

            friend Quad operator+ (Quad a, Quad b) noexcept { return apply (a, b, [] (float x, float y) { return x + y; }); }
            friend Quad operator- (Quad a, Quad b) noexcept { return apply (a, b, [] (float x, float y) { return x - y; }); }
            friend Quad operator* (Quad a, Quad b) noexcept { return apply (a, b, [] (float x, float y) { return x * y; }); }

            /** Rows become columns: q[m].v[k] takes q[k].v[m]. */
            static void transpose (Quad (&q)[4]) noexcept
            {
                // Starting k at m + 1 swaps each pair across the diagonal once; starting at 0
                // would swap it back again.
                for (int m = 0; m < 4; ++m)
                    for (int k = m + 1; k < 4; ++k)
                        std::swap (q[m].v[k], q[k].v[m]);
            }
        };
       #endif

        // Delays in samples at 44.1 kHz; the right channel's are longer by the spread, so the channels decorrelate.
        constexpr int combTunings[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
        constexpr int allPassTunings[] = { 556, 441, 341, 225 };
        // Added to the tuning before scaling, so it grows with the rate: at 48 kHz the first comb
        // pair is 1214 and 1239 samples, 25 apart.
        constexpr int stereoSpread = 23;

        constexpr float fixedGain = 0.015f;
        constexpr float wetScale = 3.0f;
        constexpr float dryScale = 2.0f;
        // With the offset below, room sizes 0 to 1 map to feedback 0.7 to 0.98. Staying under 1 is
        // what makes the tail die away; only freezing sets exactly 1.
        constexpr float roomScale = 0.28f;
        constexpr float roomOffset = 0.7f;
        constexpr float dampScale = 0.4f;
        constexpr double glideSeconds = 0.01;

        // What the lines may still hold when the room is taken as silent: the combs' residue (a few steps of
        // the flush's 7.5e-9 grid, circling for ever), and what it drives through the all-passes.
        constexpr float restingCombLevel = 1.0e-7f;
        constexpr float restingAllPassLevel = 4.0e-6f;

        bool frozen (float freezeMode) noexcept { return freezeMode >= 0.5f; }

        // Adding and taking away 0.1 rounds anything below about 4e-9 to zero: the room's tail ends in true
        // silence instead of crawling through denormals, and the lines can be known silent.
        inline float flushTiny (float x) noexcept
        {
            // The two steps must stay separate, in float precision. A build that lets the compiler
            // reassociate float arithmetic could cancel them, and the tail would then no longer
            // reach zero.
            x += 0.1f;
            x -= 0.1f;
            return x;
        }

        int lineSize (double sampleRate, int tuning) noexcept
        {
            // The cast applies to the rate alone, and the product is integer, so the division
            // truncates: 48000 * 1116 / 44100 gives 1214. The floor of 1 matters for very low
            // rates, where a size of 0 would give processStereo chunks of no samples and its loop
            // would not advance.
            return std::max (1, ((int) sampleRate * tuning) / 44100);
        }
    }

    //==============================================================================
    void RoomReverb::Glide::setRampLength (int numSteps) noexcept
    {
        // Any ramp under way is dropped and the value jumps to its target, since the remaining
        // count was measured in the old length.
        steps = numSteps;
        current = target;
        countdown = 0;
    }

    void RoomReverb::Glide::setTarget (float value) noexcept
    {
        // Setting the same target again leaves a ramp in progress alone, so repeated identical
        // settings do not stretch the glide.
        if (value == target)
            return;

        // Before a ramp length has been set, steps is 0: the value jumps, and the division below
        // is never reached with a zero count.
        if (steps <= 0)
        {
            current = target = value;
            countdown = 0;
            return;
        }

        target = value;
        countdown = steps;
        // A change in mid-ramp starts from the value reached so far and takes the full length
        // again, so there is no jump. From 0 to 1 in 441 steps, the step is about 0.00227.
        step = (target - current) / (float) countdown;
    }

    void RoomReverb::Glide::fill (float* values, int numValues) noexcept
    {
        // Writing values also moves the glide on, so it must be called for exactly as many samples
        // as are processed. With 4 steps from 0 to 1, a call for 6 values gives 0.25, 0.5, 0.75,
        // 1, 1, 1.
        int i = 0;

        // Summed step by step, the last step landing on the target exactly.
        for (; i < numValues && countdown > 0; ++i)
        {
            --countdown;
            // Taking the target itself at the end removes the rounding error the repeated
            // additions have gathered, and leaves current equal to target for the next ramp.
            current = countdown > 0 ? current + step : target;
            values[i] = current;
        }

        std::fill (values + i, values + numValues, target);
    }

    //==============================================================================
    RoomReverb::RoomReverb()
    {
        // Comes before the rate is set, while the ramp length is still 0, so the default gains
        // apply at once instead of fading in.
        setParameters (Parameters());
        setSampleRate (44100.0);
    }

    void RoomReverb::setParameters (const Parameters& newParameters) noexcept
    {
        const auto wet = newParameters.wetLevel * wetScale;
        dryGain.setTarget (newParameters.dryLevel * dryScale);
        // wetGain1 scales a channel's own room and wetGain2 the opposite one. Width 1 gives the
        // full wet level and 0, keeping the sides apart; width 0 gives half and half, so both
        // outputs carry the same room signal.
        wetGain1.setTarget (0.5f * wet * (1.0f + newParameters.width));
        wetGain2.setTarget (0.5f * wet * (1.0f - newParameters.width));

        const auto isFrozen = frozen (newParameters.freezeMode);
        // The input gain switches at once, while damping and feedback glide. When they arrive at 0
        // and 1, a comb writes back what it read, and the tail circulates without loss.
        inputGain = isFrozen ? 0.0f : fixedGain;
        damping.setTarget (isFrozen ? 0.0f : newParameters.damping * dampScale);
        feedback.setTarget (isFrozen ? 1.0f : newParameters.roomSize * roomScale + roomOffset);

        parameters = newParameters;
    }

    void RoomReverb::setSampleRate (double sampleRate)
    {
        // Slot i holds a left comb and slot numCombs + i its right counterpart. processChunk
        // relies on this order when it finds a channel's lines.
        std::array<int, lanes> combSizes {};
        std::array<int, 2 * numAllPasses> allPassSizes {};

        for (int i = 0; i < numCombs; ++i)
        {
            combSizes[(size_t) i] = lineSize (sampleRate, combTunings[i]);
            combSizes[(size_t) (numCombs + i)] = lineSize (sampleRate, combTunings[i] + stereoSpread);
        }

        for (int i = 0; i < numAllPasses; ++i)
        {
            allPassSizes[(size_t) i] = lineSize (sampleRate, allPassTunings[i]);
            allPassSizes[(size_t) (numAllPasses + i)] = lineSize (sampleRate, allPassTunings[i] + stereoSpread);
        }

        size_t total = 0;
        for (auto size : combSizes)
            total += (size_t) size;
        for (auto size : allPassSizes)
            total += (size_t) size;

        // Assigning may move the storage, and the lines hold raw pointers into it, so all of them
        // have to be placed again below.
        storage.assign (total, 0.0f);

        auto* next = storage.data();
        auto place = [&next] (Line& line, int size)
        {
            line = { next, size, 0 };
            next += size;
        };

        for (size_t i = 0; i < combs.size(); ++i)
            place (combs[i], combSizes[i]);
        for (size_t i = 0; i < allPasses.size(); ++i)
            place (allPasses[i], allPassSizes[i]);

        // The shortest line limits the chunk length and the longest sets how long the room must
        // stay quiet. At 44.1 kHz they are 225 and 1640 samples.
        shortestLine = std::min (*std::min_element (combSizes.begin(), combSizes.end()),
                                 *std::min_element (allPassSizes.begin(), allPassSizes.end()));
        longestLine = std::max (*std::max_element (combSizes.begin(), combSizes.end()),
                                *std::max_element (allPassSizes.begin(), allPassSizes.end()));

        const auto glideSteps = (int) std::floor (glideSeconds * sampleRate);
        for (auto* glide : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
            glide->setRampLength (glideSteps);

        // Has to follow the computation of longestLine, which reset copies into silentRun.
        reset();
    }

    void RoomReverb::reset() noexcept
    {
        std::fill (storage.begin(), storage.end(), 0.0f);
        combState.fill (0.0f);
        // Empty lines count as a completed silent run, so the room is idle straight away. Line
        // positions and glides are left as they are.
        silentRun = longestLine;
    }

    bool RoomReverb::sending() const noexcept
    {
        // A wet gain still gliding down to 0 counts as sending, so the fade-out keeps its input
        // until the ramp ends.
        return wetGain1.moving() || wetGain2.moving() || wetGain1.target != 0.0f || wetGain2.target != 0.0f;
    }

    bool RoomReverb::isIdle() const noexcept
    {
        return silentRun >= longestLine;
    }

    //==============================================================================
    void RoomReverb::processStereo (float* left, float* right, int numSamples) noexcept
    {
        for (int done = 0; done < numSamples;)
        {
            const auto send = sending();
            // At least 1, as no line is shorter than that. At 8 kHz the shortest line has 40
            // samples, so the chunk shrinks from 64 to 40.
            const auto n = std::min ({ chunk, shortestLine, numSamples - done });

            if (silentRun >= longestLine && (! send || isSilent (left + done, right + done, n)))
            {
                // Nothing in the room and nothing going in: only the dry gain, while the other glides go on as if
                // the room had run.
                float skipped[chunk];
                // The values are thrown away; the calls matter for moving the glides on. dryGain
                // is missing here because applyDry advances it, and a second fill would run it
                // twice as fast.
                for (auto* glide : { &damping, &feedback, &wetGain1, &wetGain2 })
                    glide->fill (skipped, n);

                applyDry (left + done, right + done, n);
                done += n;
                continue;
            }

            // A chunk no longer than the shortest line reads every delayed sample before it is overwritten; one
            // that stops where a comb wraps reads each comb in one stretch.
            auto length = n;
            for (const auto& line : combs)
                length = std::min (length, line.size - line.position);

            // Positions stay below the line size, so length is at least 1 and the loop moves on.
            // At 44.1 kHz, a comb of 1116 samples at position 1088 cuts the chunk to 28.
            processChunk (left + done, right + done, length, send);
            done += length;
        }
    }

    bool RoomReverb::isSilent (const float* left, const float* right, int numSamples) noexcept
    {
        float peak = 0.0f;
        for (int i = 0; i < numSamples; ++i)
            peak = std::max (peak, std::max (std::abs (left[i]), std::abs (right[i])));

        // An exact test: the faintest nonzero sample counts as input and keeps the room running.
        return peak == 0.0f;
    }

    void RoomReverb::applyDry (float* left, float* right, int numSamples) noexcept
    {
        // Room for one chunk, so numSamples must not exceed it; processStereo ensures that.
        float dry[chunk];
        dryGain.fill (dry, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = left[i] * dry[i];
            right[i] = right[i] * dry[i];
        }
    }

    void RoomReverb::processChunk (float* left, float* right, int n, bool send) noexcept
    {
        // n must not exceed chunk, the shortest line or the distance to the nearest comb wrap. The
        // first bounds these buffers, and the others keep delayed samples from being overwritten
        // before they are read.
        alignas (16) float input[chunk];
        alignas (16) float dampAt[chunk], feedbackAt[chunk];
        alignas (16) float dry[chunk], wet1[chunk], wet2[chunk];
        alignas (16) float sums[2][chunk];

        auto quiet = true;
        if (send)
        {
            for (int i = 0; i < n; ++i)
                input[i] = (left[i] + right[i]) * inputGain;

            // Judged from the signal itself and not from the scaled input, so a frozen room with
            // sound arriving does not count as quiet even though its input gain is 0.
            quiet = isSilent (left, right, n);
        }
        else
        {
            std::fill (input, input + n, 0.0f);
        }

        damping.fill (dampAt, n);
        feedback.fill (feedbackAt, n);

        // No comb wraps inside the chunk (the caller cuts it there), so each reads and writes one stretch.
        float* at[lanes];
        // These pointers keep pointing at the start of the stretch after the positions move on,
        // which lets the silence check at the end look at what was just written.
        for (int lane = 0; lane < lanes; ++lane)
            at[lane] = combs[(size_t) lane].data + combs[(size_t) lane].position;

        // Each comb's delayed samples, added to its channel's sum in comb order, the sum kept in a register.
        for (int channel = 0; channel < 2; ++channel)
        {
            // This pass must come before the damping pass, which overwrites the same samples with
            // the combs' new contents.
            const float* __restrict from[numCombs];
            for (int c = 0; c < numCombs; ++c)
                from[c] = at[channel * numCombs + c];

            auto* __restrict sum = sums[channel];
            for (int i = 0; i < n; ++i)
            {
                auto s = 0.0f;
                for (int c = 0; c < numCombs; ++c)
                    s += from[c][i];
                sum[i] = s;
            }
        }

        // The damping filters, all combs at once, four to a register; what each comb writes back replaces what
        // it read. Four samples of four combs are turned around in registers, so that the lines are read and
        // written four samples at a time.
        {
            constexpr int groups = lanes / 4;
            Quad state[groups];
            for (int g = 0; g < groups; ++g)
                state[g] = Quad::load (combState.data() + 4 * g);

            Quad damp[chunk], keep[chunk], room[chunk], in[chunk];
            for (int i = 0; i < n; ++i)
            {
                damp[i] = Quad::fill (dampAt[i]);
                keep[i] = Quad::fill (1.0f - dampAt[i]);
                room[i] = Quad::fill (feedbackAt[i]);
                in[i] = Quad::fill (input[i]);
            }

            const auto tiny = Quad::fill (0.1f);
            auto step = [&] (int g, int i, Quad delayed)
            {
                // Each sample's state builds on the one before, so step must be called once per
                // sample and in rising order for a group. The tiny offset does here for four lanes
                // what flushTiny does for one value.
                state[g] = ((delayed * keep[i] + state[g] * damp[i]) + tiny) - tiny;
                return ((in[i] + state[g] * room[i]) + tiny) - tiny;
            };

            int i = 0;
            for (; i + 4 <= n; i += 4)
            {
                for (int g = 0; g < groups; ++g)
                {
                    // Groups 0 and 1 are the left channel's eight combs, groups 2 and 3 the
                    // right's.
                    auto** lines = at + 4 * g;
                    Quad q[4];
                    for (int k = 0; k < 4; ++k)
                        q[k] = Quad::load (lines[k] + i);

                    // Before this, q[k] holds four successive samples of comb k; afterwards q[m]
                    // holds sample i + m of four combs, the shape step needs. The second transpose
                    // restores the layout of the lines.
                    Quad::transpose (q);
                    for (int m = 0; m < 4; ++m)
                        q[m] = step (g, i + m, q[m]);
                    Quad::transpose (q);

                    for (int k = 0; k < 4; ++k)
                        q[k].store (lines[k] + i);
                }
            }

            // Takes the samples left over when n is not a multiple of 4: for n = 30, seven rounds
            // above cover 28 and this loop does the last 2.
            for (; i < n; ++i)
            {
                for (int g = 0; g < groups; ++g)
                {
                    auto** lines = at + 4 * g;
                    const auto written = step (g, i, Quad::of (lines[0][i], lines[1][i], lines[2][i], lines[3][i]));
                    for (int k = 0; k < 4; ++k)
                        lines[k][i] = written.v[k];
                }
            }

            // Carries the filter memory into the next chunk; the silence check below reads it too.
            for (int g = 0; g < groups; ++g)
                state[g].store (combState.data() + 4 * g);
        }

        for (auto& line : combs)
        {
            line.position += n;
            // Equality is enough because the caller ends a chunk at the wrap at the latest.
            if (line.position == line.size)
                line.position = 0;
        }

        // The all-passes, a chunk at a time each.
        std::array<int, 2 * numAllPasses> startedAt {};
        for (int channel = 0; channel < 2; ++channel)
        {
            auto* __restrict x = sums[channel];

            for (int k = 0; k < numAllPasses; ++k)
            {
                auto& line = allPasses[(size_t) (channel * numAllPasses + k)];
                startedAt[(size_t) (channel * numAllPasses + k)] = line.position;
                // The number of samples before this line wraps. The chunk is cut for the combs but
                // not for the all-passes, so one of these can wrap in the middle.
                const auto first = std::min (n, line.size - line.position);

                auto run = [x] (float* __restrict buffer, int from, int to)
                {
                    for (int i = from; i < to; ++i)
                    {
                        const auto delayed = buffer[i];
                        // The line must be written before x is replaced, since it takes the
                        // incoming sample. x then holds this all-pass's output, which is the next
                        // one's input.
                        buffer[i] = flushTiny (x[i] + delayed * 0.5f);
                        x[i] = delayed - x[i];
                    }
                };

                run (line.data + line.position, 0, first);
                // The shifted base makes index first land on element 0. For a line of 225 at
                // position 192 with n = 64, the first run covers 33 samples, the second fills
                // elements 0 to 30, and the position becomes 31.
                run (line.data - first, first, n);

                line.position = n - first > 0 ? n - first : line.position + n;
                if (line.position >= line.size)
                    line.position -= line.size;
            }
        }

        dryGain.fill (dry, n);
        wetGain1.fill (wet1, n);
        wetGain2.fill (wet2, n);

        const auto* __restrict outL = sums[0];
        const auto* __restrict outR = sums[1];
        for (int i = 0; i < n; ++i)
        {
            const auto l = left[i], r = right[i];
            left[i] = outL[i] * wet1[i] + outR[i] * wet2[i] + l * dry[i];
            right[i] = outR[i] * wet1[i] + outL[i] * wet2[i] + r * dry[i];
        }

        // The room rests once a whole longest line's worth of next to nothing went into every line with no
        // input. Flushing tiny values the framework's way leaves a tail circling at a few times 1e-8 in the
        // combs for ever; that residue is cleared, which is far below anything heard (under -100 dB at full wet).
        if (! quiet)
        {
            // Any input starts the count again, and the peak scan below is not needed.
            silentRun = 0;
            return;
        }

        float combPeak = 0.0f, allPassPeak = 0.0f;
        for (int lane = 0; lane < lanes; ++lane)
            for (int i = 0; i < n; ++i)
                combPeak = std::max (combPeak, std::abs (at[lane][i]));

        // The filter memory is checked as well, because it would still feed the lines after their
        // own samples had become small.
        for (auto value : combState)
            combPeak = std::max (combPeak, std::abs (value));

        for (size_t k = 0; k < allPasses.size(); ++k)
        {
            const auto& line = allPasses[k];
            // Follows the slots written in this chunk from the saved start, wrapping as the writes
            // did.
            for (int i = 0, slot = startedAt[k]; i < n; ++i, slot = slot + 1 == line.size ? 0 : slot + 1)
                allPassPeak = std::max (allPassPeak, std::abs (line.data[slot]));
        }

        // One value above its limit sets the count back to 0. A run as long as the longest line,
        // 1640 samples at 44.1 kHz, means that every slot of every line has been rewritten with
        // next to nothing.
        silentRun = combPeak <= restingCombLevel && allPassPeak <= restingAllPassLevel ? silentRun + n : 0;
        if (silentRun >= longestLine)
            reset();
    }

    //==============================================================================
    void RoomReverb::processMono (float* samples, int numSamples) noexcept
    {
        // Rare (a one-channel output), so sample by sample; it leaves the right channel's room alone and never
        // counts the room silent.
        silentRun = 0;
        // Decided once for the whole call, unlike in processStereo, where it is asked again for
        // each chunk.
        const auto send = sending();
        float unused;

        for (int i = 0; i < numSamples; ++i)
        {
            float damp, room, dry, wet;
            damping.fill (&damp, 1);
            feedback.fill (&room, 1);
            dryGain.fill (&dry, 1);
            wetGain1.fill (&wet, 1);
            // The crossed gain has no use with one channel, but it is moved on so that a later
            // stereo block finds it in step with the others.
            wetGain2.fill (&unused, 1);

            const auto input = send ? samples[i] * inputGain : 0.0f;
            float out = 0.0f;

            for (int j = 0; j < numCombs; ++j)
            {
                // Moving just the left lines lets the two channels' positions drift apart, which
                // processStereo allows for by checking the wrap of all the combs.
                auto& line = combs[(size_t) j];
                const auto delayed = line.data[line.position];
                combState[(size_t) j] = flushTiny (delayed * (1.0f - damp) + combState[(size_t) j] * damp);
                line.data[line.position] = flushTiny (input + combState[(size_t) j] * room);
                if (++line.position == line.size)
                    line.position = 0;
                // The sum takes the sample read from the line, not the one just written, as in the
                // stereo path.
                out += delayed;
            }

            for (int j = 0; j < numAllPasses; ++j)
            {
                auto& line = allPasses[(size_t) j];
                const auto delayed = line.data[line.position];
                line.data[line.position] = flushTiny (out + delayed * 0.5f);
                if (++line.position == line.size)
                    line.position = 0;
                out = delayed - out;
            }

            samples[i] = out * wet + samples[i] * dry;
        }
    }
}
