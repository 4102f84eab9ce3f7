/*
 * Turns a groove into drum hits for one time window, measured in quarter notes. playDrums finds
 * the bars the window touches, and the walk sends each step near the window either to the fill or
 * to the groove's lanes. A hit takes its random draws just before it goes to the sink, so the
 * order in which hits are found decides which draws they get. Nothing but the caller's random
 * generator carries over between calls, so successive windows must join without gap or overlap for
 * each hit to be played once.
 */
#include "Drummer.h"

#include <sound/sound.h>

#include <cmath>
#include <cstdint>

namespace drums
{
    namespace
    {
        namespace piece = styles::drumPiece;

        // Step positions are sums and quotients of doubles; this slack keeps a step on its grid
        // line despite rounding.
        constexpr double stepTolerance = 1.0e-6;

        int noteOf (int drumPiece) noexcept
        {
            return pieces[juce::jlimit (0, pieceCount - 1, drumPiece)].midiNote;
        }

        bool becomesCrash (int drumPiece) noexcept
        {
            return drumPiece == piece::hhc || drumPiece == piece::hho || drumPiece == piece::ride;
        }

        int velocityOf (double level) noexcept
        {
            // The floor of 1 matters because a note-on of velocity 0 means note-off in MIDI. A
            // level of 0.8 gives 101.6, rounded to 102.
            return (int) juce::jlimit (1L, 127L, std::lround (level * 127.0));
        }

        /** One block's walk over the groove's bars. */
        struct DrumWalk
        {
            const DrumSettings& settings;
            const styles::Groove& groove;
            double windowStart, windowEnd;
            juce::Random& random;
            DrumHitSink& sink;

            double stepLength = groove.beats / groove.stepsPerBar;
            double swingAmount = styles::grooveSwing (groove, settings.swing);
            // Swing works on sixteenths when steps are a sixteenth or finer, else on eighths: 16
            // steps over 4 beats give 0.25, 8 steps give 0.5.
            double swingUnit = stepLength <= 0.26 ? 0.25 : 0.5;

            /** A hit with its humanize draws: r1 shapes the velocity, r2 the time. */
            void play (int drumPiece, double level, double time) noexcept
            {
                // Both draws are made even when the humanize amounts are 0, so changing an amount
                // does not shift the random sequence. At full amounts the velocity varies by a
                // quarter either way and the time by 0.03; callers test the window before this
                // offset, so a sent time can lie slightly outside it.
                const auto r1 = juce::jmin (random.nextFloat(), 0.9999999f);
                const auto r2 = random.nextDouble();
                const auto h = 1.0 + settings.humanizeVel * 0.25 * (2.0 * r1 - 1.0);
                const auto offset = settings.humanize * 0.03 * (2.0 * r2 - 1.0);

                sink.hit (noteOf (drumPiece), velocityOf (h * level), time + offset);
            }

            bool inWindow (double time) const noexcept   { return time >= windowStart && time < windowEnd; }

            double swingDelay (double s) const noexcept
            {
                // Only odd grid positions are delayed. With a unit of 0.25, s = 0.75 is unit 3 and
                // moves by swingAmount * 0.0833, while s = 0.5 is unit 2 and stays. Steps off the
                // grid, such as triplets, stay too.
                const auto units = s / swingUnit;
                const auto nearest = std::round (units);
                const auto odd = std::fmod (std::abs (nearest), 2.0) == 1.0;
                return (odd && std::abs (units - nearest) <= stepTolerance) ? swingAmount * swingUnit / 3.0 : 0.0;
            }

            void fillStep (double s, double t, double fillStart, int fillSteps) noexcept
            {
                // playBar also lets in steps from just before the window; a fill step has no later
                // hits, so such a step belongs to the previous window.
                if (t < windowStart)
                    return;

                // With 8 fill steps, k = 0..3 play the snare, 4 and 5 tomh, 6 and 7 toml, while
                // the level climbs from 0.55 to 0.9.
                const auto k = (int) std::lround ((s - fillStart) / stepLength);
                const auto drumPiece = k < fillSteps / 2 ? piece::snare : k < (3 * fillSteps) / 4 ? piece::tomh : piece::toml;
                play (drumPiece, 0.55 + 0.4 * k / fillSteps, t);

                if (k == 0 || k == fillSteps - 1)
                    play (piece::kick, 0.8, t);
            }

            void laneStep (std::int64_t bar, int step, double t, bool crashDue) noexcept
            {
                const auto complexity = settings.complexity;
                auto crashCovered = false;

                for (const auto& lane : groove.lanes)
                {
                    if (! styles::lanePlays (lane, complexity))
                        continue;

                    const auto drumPiece = juce::jlimit (0, pieceCount - 1, lane.piece);
                    // Such a lane has its own hit on the first step turned into the crash below,
                    // so the separate crash at the end is left out.
                    if (becomesCrash (drumPiece) && lane.pattern[0] != '\0' && lane.pattern[0] != '.')
                        crashCovered = true;

                    const auto c = styles::laneStep (groove, lane, (int) bar, step);
                    const auto level = styles::hitLevel (c, complexity);
                    if (level <= 0.0f)
                        continue;

                    const auto played = (step == 0 && crashDue && becomesCrash (drumPiece)) ? piece::crash : drumPiece;
                    const auto hits = styles::hitsInStep (c);

                    for (int j = 0; j < hits; ++j)
                    {
                        // A split step spreads its hits evenly: two hits in a step of 0.25 fall at
                        // t and t + 0.125, the second at 0.8 of the level. Each is tested on its
                        // own, so a window edge can fall between them.
                        const auto time = t + j * stepLength / hits;
                        if (inWindow (time))
                            play (played, level * (j == 0 ? 1.0 : 0.8), time);
                    }
                }

                if (step == 0 && crashDue && ! crashCovered && t >= windowStart)
                    play (piece::crash, 0.85, t);
            }

            void playBar (std::int64_t bar, std::int64_t chainLength) noexcept
            {
                const auto complexity = settings.complexity;
                // The double modulo keeps bars before the anchor in range: for bar -1 and a chain
                // of 4 it gives 3, and pass becomes -1.
                const auto barInChain = ((bar % chainLength) + chainLength) % chainLength;
                const auto pass = (bar - barInChain) / chainLength;

                const auto crashDue = barInChain == 0 && pass >= 1 && complexity >= 0.25f;

                // With quarter-note beats, a 4-beat groove and steps of 0.25, the fill covers 4
                // steps from beat 3, or 8 steps from beat 2 once complexity reaches 0.75.
                const auto fillBeats = complexity >= 0.75f ? 2.0 : 1.0;
                const auto fillStart = groove.beats - fillBeats * settings.beatLength;
                const auto fillSteps = juce::jmax (1, (int) std::lround (fillBeats * settings.beatLength / stepLength));
                // Chains shorter than 4 bars fill only in every other pass, so that short loops
                // are not crowded with fills.
                const auto hasFill = complexity >= 0.5f && barInChain == chainLength - 1
                                     && (chainLength >= 4 || pass % 2 != 0);

                const auto barStart = settings.anchorPpq + ((double) bar - settings.anchorBar) * settings.barLength;

                for (int i = 0; i < groove.stepsPerBar; ++i)
                {
                    const auto s = i * stepLength;
                    const auto t = barStart + s + swingDelay (s);

                    // The margin of 0.2 before the window keeps steps whose later split hits may
                    // still fall inside it. Hits never precede t, so nothing from windowEnd on can
                    // count.
                    if (t < windowStart - 0.2 || t >= windowEnd)
                        continue;

                    if (hasFill && s >= fillStart - stepTolerance)
                        fillStep (s, t, fillStart, fillSteps);
                    else
                        laneStep (bar, i, t, crashDue);
                }
            }
        };

        std::int64_t barOf (const DrumSettings& settings, double time) noexcept
        {
            const auto position = settings.anchorBar + (time - settings.anchorPpq) / settings.barLength;
            // The small subtraction puts a time exactly on a barline into the bar before it, so a
            // window ending there does not walk the next bar.
            return (std::int64_t) std::floor (position - 1.0e-9);
        }
    }

    void playDrums (const DrumSettings& settings, double windowStart, double windowEnd, juce::Random& random,
                    DrumHitSink& sink) noexcept
    {
        // The negated comparison also turns away a window with a NaN edge.
        if (settings.groove == nullptr || settings.groove->stepsPerBar <= 0 || settings.groove->beats <= 0.0
            || settings.chainBars <= 0.0 || settings.barLength <= 0.0 || ! (windowStart < windowEnd))
            return;

        const auto chainLength = juce::jmax ((std::int64_t) 1, (std::int64_t) std::llround (settings.chainBars));
        DrumWalk walk { settings, *settings.groove, windowStart, windowEnd, random, sink };

        const auto last = barOf (settings, windowEnd);
        // Starts a bar early because swing and split hits can carry the end of a bar past its
        // barline; playBar skips steps that lie too far back.
        for (auto bar = barOf (settings, windowStart) - 1; bar <= last; ++bar)
            walk.playBar (bar, chainLength);
    }
}
