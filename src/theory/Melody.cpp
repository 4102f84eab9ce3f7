#include "Melody.h"
#include "MelodyHarmony.h"
#include "MelodyRandom.h"
#include "Notes.h"

#include <algorithm>
#include <cmath>

namespace melody
{
    namespace
    {
        // A chain holds at most 32 slots of at most 8 bars (the longest length a slot is given); a damaged
        // chain beyond that, or a meter beyond any time signature, must not make the loops below unbounded.
        constexpr double maxChainBars = theory::Progression::capacity * 8.0;
        constexpr double maxBarLength = 64.0;
        constexpr int maxStepsPerBar = 1024;

        enum RhythmMode
        {
            automatic = 0,
            even = 1,
            syncopated = 2,
            triplets = 3,
            dotted = 4,
            longNotes = 5
        };

        /** True when pos lies within 1e-6 of a multiple of unit. */
        bool onGrid (double pos, double unit) noexcept
        {
            const auto remainder = std::fmod (pos, unit);
            return remainder < 1e-6 || unit - remainder < 1e-6;
        }

        /** The values every stage of one composition shares. */
        struct Context
        {
            const theory::Progression& chain;
            const Settings& settings;
            int count = 0;
            float intensity = 0.0f;
            float complexity = 0.0f;
            double totalBars = 0.0;
            double totalBeats = 0.0;
            double barLength = 4.0;
            double beatLength = 1.0;
            int barCount = 0;
            int phraseLength = 1;
            bool compound = false;
            int rhythmMode = automatic;
            double step = 0.5;
            int stepsPerBar = 1;
        };

        struct Onset
        {
            double time = 0.0;
            double length = 0.0;
            bool accent = false;
            int degree = 99;
        };

        bool userRhythmInForce (const Settings& settings) noexcept
        {
            return settings.userSteps != nullptr && ! settings.userSteps->empty();
        }

        double gridStep (const Context& c) noexcept
        {
            const auto i = c.intensity;
            const auto fine = c.compound ? 0.5 : 0.25;

            if (c.rhythmMode == triplets && ! c.compound)    return c.beatLength / 3.0;
            if (c.rhythmMode == dotted && ! c.compound)      return 0.25;
            if (c.rhythmMode == even)                        return i <= 0.7f ? 0.5 : fine;
            if (c.rhythmMode == longNotes)                   return c.compound ? 0.5 : 1.0;

            return i <= 0.55f && c.complexity <= 0.7f ? 0.5 : fine;
        }

        /** The probability that step m of a bar carries a note. */
        float stepWeight (const Context& c, int m) noexcept
        {
            const auto i = c.intensity;
            const auto x = c.complexity;
            const auto pos = m * c.step;
            const auto onBeat = onGrid (pos, c.beatLength);
            const auto onHalfBeat = onGrid (pos, c.compound ? 0.5 : c.beatLength / 2.0);

            float weight = 0.0f;

            switch (c.rhythmMode)
            {
                case even:
                    weight = m == 0 ? 1.0f : onBeat ? 0.55f + 0.4f * i : onHalfBeat ? 0.25f + 0.6f * i
                                                                                    : 0.15f + 0.5f * i;
                    break;

                case syncopated:
                    weight = m == 0 ? 0.7f : onBeat ? 0.12f : onHalfBeat ? 0.75f : 0.2f + 0.5f * i;
                    break;

                case triplets:
                    weight = m == 0 ? 1.0f : onBeat ? 0.5f + 0.3f * i : 0.35f + 0.45f * i;
                    break;

                case dotted:
                    if (m == 0)
                        weight = 1.0f;
                    else if (onBeat)
                        weight = 0.7f + 0.2f * i;
                    else
                        weight = std::abs (std::fmod (pos, c.beatLength) - 0.75) < 1e-6 ? 0.65f + 0.3f * i : 0.04f;
                    break;

                case longNotes:
                    if (m == 0)
                        weight = 1.0f;
                    else
                        weight = std::fmod (pos, c.barLength / 2.0) < 1e-6 ? 0.35f + 0.3f * i : 0.08f * i;
                    break;

                default:
                    if (m == 0)
                        weight = 0.95f;
                    else if (onBeat)
                        weight = 0.4f + 0.45f * i - (x > 0.35f ? 0.2f * x : 0.0f);
                    else if (onHalfBeat)
                        weight = 0.1f + 0.6f * i + (x > 0.35f ? 0.18f * x : 0.0f);
                    else
                        weight = 0.03f + 0.45f * i * (0.4f + 0.6f * x);

                    if (m != 0 && i < 0.25f)
                        weight *= 0.5f + 2.0f * i;
                    break;
            }

            return juce::jlimit (0.0f, 1.0f, weight);
        }

        using Pattern = std::vector<bool>;

        std::vector<Pattern> drawPatterns (const Context& c, const std::vector<float>& weights, MelodyRandom& random)
        {
            std::vector<Pattern> patterns ((size_t) juce::jmin (2, c.barCount), Pattern ((size_t) c.stepsPerBar));

            for (auto& pattern : patterns)
            {
                for (int m = 0; m < c.stepsPerBar; ++m)
                    pattern[(size_t) m] = weights[(size_t) m] > random.nextFloat();

                if (! pattern[0])
                    pattern[0] = random.nextFloat() < 0.8f;
            }

            return patterns;
        }

        std::vector<Onset> generatedOnsets (const Context& c, const std::vector<float>& weights,
                                            const std::vector<Pattern>& patterns, MelodyRandom& random)
        {
            std::vector<Onset> onsets;
            onsets.reserve ((size_t) (c.barCount * c.stepsPerBar + c.count));

            const auto half = c.stepsPerBar / 2;
            const auto varies = c.rhythmMode != even && c.rhythmMode != dotted;

            for (int k = 0; k < c.barCount; ++k)
            {
                auto bar = patterns[(size_t) k % patterns.size()];

                if (varies)
                    for (int m = 1; m < c.stepsPerBar; ++m)
                        if (random.nextFloat() < 0.08f + 0.3f * c.complexity)
                            bar[(size_t) m] = weights[(size_t) m] > random.nextFloat();

                if (k % c.phraseLength == c.phraseLength - 1 || k == c.barCount - 1)
                    if (random.nextFloat() < 0.85f - 0.5f * c.intensity && half + 1 < c.stepsPerBar)
                        std::fill (bar.begin() + half + 1, bar.end(), false);

                const auto barStart = k * c.barLength;
                const auto before = onsets.size();

                for (int m = 0; m < c.stepsPerBar; ++m)
                    if (const auto t = barStart + m * c.step; bar[(size_t) m] && t < c.totalBeats - 1e-6)
                        onsets.push_back ({ t });

                if (onsets.size() == before && barStart < c.totalBeats)
                    onsets.push_back ({ barStart });
            }

            double slotStart = 0.0;

            for (int j = 0; j < c.count; ++j)
            {
                const auto& slot = c.chain.slots[(size_t) j];
                const auto t = std::round (slotStart * c.barLength / c.step) * c.step;
                slotStart += slot.bars;

                if (t < c.totalBeats - 1e-6 && ! slot.rest && random.nextFloat() < 0.75f)
                    onsets.push_back ({ t });
            }

            std::sort (onsets.begin(), onsets.end(), [] (const Onset& a, const Onset& b) { return a.time < b.time; });

            std::vector<Onset> merged;
            merged.reserve (onsets.size());

            for (const auto& onset : onsets)
                if (merged.empty() || onset.time - merged.back().time >= 1e-6)
                    merged.push_back (onset);

            return merged;
        }

        std::vector<Onset> userOnsets (const Context& c, const Settings& settings)
        {
            const auto& steps = *settings.userSteps;
            const auto n = steps.size();
            const auto sixteenths = (long) std::floor (4.0 * c.totalBeats + 1e-6);

            std::vector<Onset> onsets;

            for (long m = 0; m < sixteenths; ++m)
            {
                const auto i = (size_t) m % n;

                if (steps[i] <= 0)
                    continue;

                Onset onset;
                onset.time = (double) m * 0.25;
                onset.length = steps[i] * 0.25;

                if (settings.userAccents != nullptr && i < settings.userAccents->size())
                    onset.accent = (*settings.userAccents)[i];

                if (settings.userDegrees != nullptr && i < settings.userDegrees->size())
                    onset.degree = (*settings.userDegrees)[i];

                onsets.push_back (onset);
            }

            return onsets;
        }

        /** The cost of moving to a pitch by d semitones, before the harmony is considered. */
        float motionCost (const Context& c, int d, int previousMotion, bool leapWelcome) noexcept
        {
            const auto i = c.intensity;
            const auto x = c.complexity;
            const auto a = std::abs (d);

            float cost = 9.0f;

            if (a == 0)          cost = 1.4f - 0.6f * i;
            else if (a <= 2)     cost = 0.0f;
            else if (a <= 4)     cost = 0.8f - 0.7f * x;
            else if (a <= 9)     cost = 1.8f - 1.5f * x - (leapWelcome ? 1.6f : 0.0f);
            else if (a <= 12)    cost = 3.2f - 1.8f * x;

            if (std::abs (previousMotion) >= 5 && d != 0 && (d > 0) == (previousMotion > 0))
                cost += 1.2f;

            return cost;
        }

        /** What the pitch stage knows of one onset. */
        struct Moment
        {
            double time = 0.0;
            bool onBeat = false;
            bool longPhraseEnd = false;
            bool lastNote = false;
            bool leapWelcome = false;
        };

        /** The melody's range, contour and memory of its last note. */
        struct Voice
        {
            int lowest = 0;
            int highest = -1;
            float contourBase = 0.0f;
            float onBeatWeight = 0.0f;      // of a tone outside the chord
            float offBeatWeight = 0.0f;
            float randomWeight = 0.0f;
            int previousPitch = -1;
            int previousMotion = 0;
        };

        Voice voiceFor (const Context& c, MelodyRandom& random)
        {
            const auto x = c.complexity;
            const auto centre = rangeCentre (c.settings);
            const auto span = (int) std::round (6.0f + 10.0f * x);

            Voice voice;
            voice.lowest = juce::jmax (c.settings.lowNote, centre - span);
            voice.highest = juce::jmin (c.settings.highNote, centre + span);
            voice.contourBase = (float) (centre - 3 + (random.nextFive() - 2));
            voice.onBeatWeight = 0.25f + 2.6f * std::pow (1.0f - x, 1.5f);
            voice.offBeatWeight = 0.45f - 0.35f * x;
            voice.randomWeight = 0.7f + 1.1f * x;
            return voice;
        }

        /** The cheapest allowed pitch of the range, ties to the lower, or -1; one draw per allowed candidate. */
        int cheapestPitch (const Context& c, const Voice& voice, const Harmony& harmony, const Moment& moment,
                           MelodyRandom& random)
        {
            const auto phrase = (double) c.phraseLength;
            const auto arch = std::sin (juce::MathConstants<double>::pi * std::fmod (moment.time / c.barLength, phrase)
                                        / phrase);
            const auto target = voice.contourBase + 7.0f * (float) arch;
            const auto& chord = harmony.chord;
            const auto second = theory::pitchClass (chord.root + chord.intervals[1]);
            const auto outsideWeight = (harmony.outsideKey ? 0.8f : 0.0f)
                                       + (moment.onBeat ? voice.onBeatWeight : voice.offBeatWeight);

            int best = -1;
            auto bestTotal = 0.0f;

            for (int p = voice.lowest; p <= voice.highest; ++p)
            {
                const auto pc = theory::pitchClass (p);

                if (! harmony.allowed[(size_t) pc])
                    continue;

                const auto chordTone = harmony.inChord[(size_t) pc];
                auto cost = voice.previousPitch < 0 ? 0.0f
                                                    : motionCost (c, p - voice.previousPitch, voice.previousMotion,
                                                                  moment.leapWelcome);

                if (! chordTone)
                    cost += outsideWeight;

                if (moment.longPhraseEnd)
                {
                    if (! chordTone)
                        cost += 4.0f;

                    if (pc == chord.root || pc == second)
                        cost -= 0.6f;

                    if (moment.lastNote && pc == harmony.tonic)
                        cost -= 1.0f;
                }

                const auto total = (0.14f * std::abs ((float) p - target) + cost)
                                   + random.nextFloat() * voice.randomWeight;

                if (best < 0 || total < bestTotal)
                {
                    best = p;
                    bestTotal = total;
                }
            }

            return best;
        }

        void composeNotes (std::vector<Note>& notes, Context& c)
        {
            const auto& settings = c.settings;
            MelodyRandom random (settings.seed);

            c.step = gridStep (c);
            c.stepsPerBar = (int) juce::jlimit (1L, (long) maxStepsPerBar, std::lround (c.barLength / c.step));

            std::vector<float> weights ((size_t) c.stepsPerBar);

            for (int m = 0; m < c.stepsPerBar; ++m)
                weights[(size_t) m] = stepWeight (c, m);

            const auto patterns = drawPatterns (c, weights, random);
            const auto fromUser = userRhythmInForce (settings);
            const auto onsets = fromUser ? userOnsets (c, settings) : generatedOnsets (c, weights, patterns, random);

            if (fromUser)
                c.step = 0.25;

            auto voice = voiceFor (c, random);

            // The harmony depends only on the sounding slot.
            std::array<Harmony, theory::Progression::capacity> harmonies;

            for (int j = 0; j < c.count; ++j)
                harmonies[(size_t) j] = harmonyOfSlot (c.chain, settings, j);

            notes.reserve (onsets.size());

            for (size_t n = 0; n < onsets.size(); ++n)
            {
                const auto& onset = onsets[n];
                const auto t = onset.time;
                const auto next = n + 1 < onsets.size() ? onsets[n + 1].time : c.totalBeats;
                const auto gap = next - t;
                const auto barIndex = (int) std::floor (t / c.barLength + 1e-9);

                Moment moment;
                moment.time = t;
                moment.onBeat = onGrid (t, c.beatLength);
                moment.lastNote = next >= c.totalBeats - 1e-6;
                moment.longPhraseEnd = gap >= 1.5 * c.beatLength
                                       && (barIndex % c.phraseLength == c.phraseLength - 1 || moment.lastNote);

                const auto& harmony = harmonies[(size_t) slotAtTime (c.chain, settings, t + 1e-6)];
                moment.leapWelcome = random.nextFloat() < 0.4f * c.complexity * c.complexity;

                int pitch = -1;

                if (fromUser && onset.degree != 99)
                    pitch = degreeContextOf (harmony, settings).pitchOfDegree (onset.degree);
                else if (voice.lowest <= voice.highest)
                    pitch = cheapestPitch (c, voice, harmony, moment, random);

                if (pitch < 0)
                    continue;

                auto length = gap;

                if (fromUser)
                {
                    length = juce::jmax (0.1, juce::jmin (gap, onset.length) * 0.95);
                }
                else
                {
                    if (gap > 1.5 * c.beatLength && random.nextFloat() < 0.35f + 0.3f * c.intensity)
                        length = juce::jmax (c.step, gap * (0.5 + 0.2 * (double) random.nextFloat()));

                    length = juce::jmax (0.1, length * 0.92);
                }

                const auto barStart = std::fmod (t, c.barLength) < 1e-6;
                const auto level = 62.0f + 30.0f * c.intensity * (moment.onBeat ? 1.0f : 0.7f)
                                   + (barStart ? 8.0f : 0.0f) + 8.0f * random.nextFloat()
                                   + (onset.accent ? 18.0f : 0.0f);

                notes.push_back ({ t, length, pitch, juce::jlimit (30, 127, (int) level) });

                voice.previousMotion = voice.previousPitch < 0 ? 0 : pitch - voice.previousPitch;
                voice.previousPitch = pitch;
            }
        }
    }

    void compose (std::vector<Note>& notes, const theory::Progression& chain, const Settings& settings)
    {
        notes.clear();

        const auto count = slotCount (chain);
        double totalBars = 0.0;

        for (int j = 0; j < count; ++j)
            totalBars += chain.slots[(size_t) j].bars;

        if (count == 0 || ! (totalBars > 0.0) || ! std::isfinite (totalBars))
            return;

        if (! (settings.barLength > 0.0) || ! (settings.beatLength > 0.0) || ! std::isfinite (settings.beatLength))
            return;

        auto bounded = settings;
        bounded.barLength = juce::jmin (settings.barLength, maxBarLength);

        Context c { chain, bounded };
        c.count = count;
        c.totalBars = juce::jmin (totalBars, maxChainBars);
        c.barLength = bounded.barLength;
        c.beatLength = bounded.beatLength;
        c.totalBeats = c.totalBars * c.barLength;
        c.intensity = juce::jlimit (0.0f, 1.0f, settings.intensity);
        c.complexity = juce::jlimit (0.0f, 1.0f, settings.complexity);
        c.barCount = (int) std::ceil (c.totalBars - 1e-9);
        c.phraseLength = juce::jlimit (1, 4, c.barCount);
        c.compound = std::abs (c.beatLength - 1.5) <= 1e-6;
        c.rhythmMode = settings.rhythmMode;

        composeNotes (notes, c);
    }
}
