/*
 * Answers the musical questions behind a modulation and writes the chosen answer into a chain.
 * From the key in force at a slot it offers target keys, then builds candidate chord lists that
 * end on the target's tonic and drops repeated lists. Chords travel as absolute pitch classes
 * until insertRoute turns them into slots relative to the key at the insertion point. Nothing is
 * kept between calls; the chain handed to insertRoute is the one thing changed here.
 */
#include "ModulationRoutes.h"

#include <localisation/localisation.h>

#include <algorithm>
#include <array>

namespace modulation
{
    namespace
    {
        // The values index theory::qualities, which pitchSet reads directly, so they have to stay
        // in step with that table's rows.
        enum Quality
        {
            major = 0, minor = 1, diminished = 2, augmented = 3, sus2 = 4, sus4 = 5,
            dominantSeventh = 7, minorSeventh = 8, halfDiminished = 9, diminishedSeventh = 10
        };

        // Mode rows: 0 major, 1 minor, 2 Dorian, 3 Phrygian, 4 Lydian, 5 Mixolydian, 6 Locrian, 7 harmonic
        // minor, 8 melodic minor.
        bool majorFamily (int mode) noexcept { return mode == 0 || mode == 4 || mode == 5; }

        int tonicQuality (int mode) noexcept
        {
            if (majorFamily (mode))
                return major;
            return mode == 6 ? diminished : minor;
        }

        int classify (int third, int fifth) noexcept
        {
            if (third == 4 && fifth == 7) return major;
            if (third == 3 && fifth == 7) return minor;
            if (third == 3 && fifth == 6) return diminished;
            if (third == 4 && fifth == 8) return augmented;
            if (third == 2 && fifth == 7) return sus2;
            if (third == 5 && fifth == 7) return sus4;
            return major;
        }

        // Sorting makes two triads with the same notes compare equal whatever their roots: A minor
        // gives 9, 0, 4 and is stored as 0, 4, 9.
        std::array<int, 3> pitchSet (const RouteChord& triad) noexcept
        {
            const auto& row = theory::qualities[theory::clampQuality (triad.quality)];
            std::array<int, 3> set { theory::pitchClass (triad.root),
                                     theory::pitchClass (triad.root + row.intervals[1]),
                                     theory::pitchClass (triad.root + row.intervals[2]) };
            std::sort (set.begin(), set.end());
            return set;
        }

        theory::Chord triadChord (const RouteChord& triad) noexcept
        {
            auto chord = theory::qualityChord (triad.root, triad.quality);
            chord.quality = theory::clampQuality (triad.quality);
            return chord;
        }
    }

    RouteChord scaleTriad (int key, int mode, int degree) noexcept
    {
        const auto& scale = theory::modeAt (mode).scale;
        const auto l = theory::wrapDegree (degree);
        // Semitones from the degree's own note up to a later scale note, adding an octave once the
        // index wraps. In major, degree 5 (vi): the third is index 7, 0 - 9 + 12 = 3, and the
        // fifth is index 9, 4 - 9 + 12 = 7, so the triad is minor.
        const auto step = [&scale, l] (int above)
        {
            const auto index = l + above;
            return scale[index % 7] - scale[l] + (index >= 7 ? 12 : 0);
        };
        return { theory::pitchClass (key + scale[l]), classify (step (2), step (4)) };
    }

    std::vector<Route> routes (int fromKey, int fromMode, int targetKey, int targetMode)
    {
        const auto d = theory::pitchClass (targetKey);
        const auto from = theory::pitchClass (fromKey);
        const auto tm = theory::clampMode (targetMode);
        const auto fm = theory::clampMode (fromMode);
        // Compared after reduction, so keys 0 and 12 in the same mode count as no modulation.
        if (d == from && tm == fm)
            return {};

        const auto above = [d] (int n) { return theory::pitchClass (d + n); };
        const RouteChord tonic { d, tonicQuality (tm) };
        const RouteChord dominant { above (7), dominantSeventh };
        // The seventh chord on ii follows the mode's family and not its scale. Towards G major (7)
        // this is root 9 as a minor seventh, before root 2 as the dominant.
        const RouteChord two { above (2), majorFamily (tm) ? minorSeventh : halfDiminished };
        const auto four = scaleTriad (d, tm, 3);

        std::vector<Route> candidates;

        // The common chord: the earliest of the target's ii, IV, vi, iii and vii whose notes the from key holds.
        for (const auto l : { 1, 3, 5, 2, 6 })
        {
            const auto candidate = scaleTriad (d, tm, l);
            const auto notes = pitchSet (candidate);
            auto found = -1;
            // Matches by notes and stops at the first degree that fits. From C to G major, ii of G
            // is A minor, found at k = 5, so the pivot is stored as degrees 5 and 1, both counted
            // from zero. C and F# major share no triad, so that pair gets no common-chord route.
            for (int k = 0; k < 7 && found < 0; ++k)
                if (pitchSet (scaleTriad (from, fm, k)) == notes)
                    found = k;

            if (found >= 0)
            {
                candidates.push_back ({ "Через общий аккорд", { candidate, dominant, tonic }, found, l });
                break;
            }
        }

        // The order of these pushes is the order shown, and it also decides which of two equal
        // chord lists survives below.
        candidates.push_back ({ "Через ii – V", { two, dominant, tonic } });
        candidates.push_back ({ "Через субдоминанту и доминанту", { four, dominant, tonic } });
        candidates.push_back ({ "Через доминанту", { dominant, tonic } });
        candidates.push_back ({ "Через уменьшённый септаккорд", { { above (11), diminishedSeventh }, tonic } });
        // The root a semitone above the tonic lies a tritone from the dominant's: for G, 8 against
        // 2.
        candidates.push_back ({ "Через тритоновую замену", { { above (1), dominantSeventh }, tonic } });
        candidates.push_back ({ "Сразу, без подготовки", { tonic } });

        std::vector<Route> kept;
        for (auto& route : candidates)
        {
            // Repeats do occur. From C major to E minor the shared chord is iv, so the
            // common-chord route equals the subdominant one; the earlier entry wins and keeps its
            // pivot degrees.
            const auto same = std::any_of (kept.begin(), kept.end(),
                                           [&route] (const Route& r) { return r.chords == route.chords; });
            if (! same)
                kept.push_back (std::move (route));
        }
        return kept;
    }

    juce::String pivotNote (const Route& route, int fromKey, int fromMode, int targetKey, int targetMode)
    {
        if (route.fromDegree < 0 || route.toDegree < 0)
            return {};

        const auto in = " " + localise ("в") + " ";
        // Each numeral is built from its own key's scale, so the pivot is named the way that key
        // sees it.
        const auto numeral = [] (int key, int mode, int degree)
        {
            return theory::romanNumeral (triadChord (scaleTriad (key, mode, degree)), degree);
        };
        return numeral (fromKey, fromMode, route.fromDegree) + in + theory::keyName (theory::pitchClass (fromKey), fromMode)
             + " = " + numeral (targetKey, targetMode, route.toDegree) + in
             + theory::keyName (theory::pitchClass (targetKey), targetMode);
    }

    juce::String tonicName (int key, int mode)
    {
        const auto k = theory::pitchClass (key);
        // The mode's parent major key decides between the sharp and the flat row of note names, so
        // a tonic is spelled to match its key signature.
        const auto parent = theory::pitchClass (k - theory::modeAt (mode).parentOffset);
        return theory::noteNames[theory::isFlatMajorKey (parent) ? 1 : 0][k];
    }

    Origin originAt (const theory::Progression& chain, int requestedSlot, int parameterKey, int parameterMode) noexcept
    {
        Origin origin;
        origin.key = parameterKey;
        origin.mode = parameterMode;

        const auto count = juce::jlimit (0, theory::Progression::capacity, chain.count);
        if (count == 0)
            return origin;

        origin.afterSlot = juce::jlimit (0, count - 1, requestedSlot);
        // Walks back from the slot itself, so a key change on that slot already counts. The
        // nearest one wins: with parameter key 2 and keyTo 7 the key is 9. Without one, the
        // parameter key and mode stay.
        for (int i = origin.afterSlot; i >= 0; --i)
        {
            const auto& slot = chain.slots[(size_t) i];
            if (slot.keyTo >= 0)
            {
                origin.key = theory::pitchClass (parameterKey + slot.keyTo);
                origin.mode = theory::clampMode (slot.keyMode);
                break;
            }
        }
        return origin;
    }

    std::vector<Target> targetsFrom (int fromKey, int fromMode, const std::vector<SectionKey>& sections)
    {
        const auto minor = theory::modeAt (fromMode).isMinor;
        const auto k = fromKey;
        // Keys may run past 11 in this list; the loop at the end reduces them. From A minor (9)
        // the relative major is 12, which becomes 0.
        std::vector<Target> targets {
            { "В доминанту", -1, k + 7, fromMode },
            { "В субдоминанту", -1, k + 5, fromMode },
            minor ? Target { "В параллельный мажор", -1, k + 3, 0 } : Target { "В параллельный минор", -1, k + 9, 1 },
            { "В одноимённый", -1, k, minor ? 0 : 1 },
            { "На полтона вверх", -1, k + 1, fromMode },
            { "На тон вверх", -1, k + 2, fromMode },
        };

        // A section in the same key but another mode is kept, and so is one that repeats a target
        // above.
        for (const auto& s : sections)
            if (theory::pitchClass (s.key) != theory::pitchClass (fromKey) || s.mode != fromMode)
                targets.push_back ({ "Как в секции", s.section, s.key, s.mode });

        for (auto& t : targets)
            t.key = theory::pitchClass (t.key);
        return targets;
    }

    int insertRoute (theory::Progression& chain, const std::vector<RouteChord>& chords, const Insertion& in) noexcept
    {
        const auto n = juce::jlimit (0, theory::Progression::capacity, chain.count);
        const auto m = (int) chords.size();
        // Checked before the first insertion, so a route that does not fit leaves no half-inserted
        // chords behind.
        if (m == 0 || n + m > theory::Progression::capacity)
            return -1;

        // Nearest key change at or before an index, read from the chain as it is at the moment of
        // the call; an index of -1 yields the parameter key.
        const auto keyBefore = [&chain, &in] (int index)
        {
            for (int i = juce::jmin (chain.count - 1, index); i >= 0; --i)
                if (chain.slots[(size_t) i].keyTo >= 0)
                    return theory::KeyInForce { theory::pitchClass (in.parameterKey + chain.slots[(size_t) i].keyTo),
                                                chain.slots[(size_t) i].keyMode };
            return theory::KeyInForce { in.parameterKey, in.parameterMode };
        };

        const auto at = juce::jlimit (0, n, in.afterSlot + 1);
        const auto there = keyBefore (at - 1);

        for (int j = 0; j < m; ++j)
        {
            theory::Slot slot;
            slot.bars = in.chordBars;
            slot.chromatic = true;
            // Roots are stored relative to the key in force: pitch class 2 becomes 2 in C, but 7
            // in G. respell gets the same key on both sides because these chords still sound in
            // the old key.
            slot.rootSemi = theory::pitchClass (chords[(size_t) j].root - there.key);
            slot.quality = theory::clampQuality (chords[(size_t) j].quality);
            chain.insertSlot (at + j, theory::respell (slot, there.key, there.mode, there.key, there.mode));
        }

        const auto last = at + m - 1;
        auto& tonic = chain.slots[(size_t) last];
        if (in.carry)
        {
            // With carry the following slots are left as they are, so they are read in the new key
            // from here on. keyTo is relative to the parameter key: target 0 with parameter 7
            // gives -7, stored as 5.
            tonic = theory::respell (tonic, there.key, there.mode, in.targetKey, in.targetMode);
            tonic.keyTo = theory::pitchClass (in.targetKey - in.parameterKey);
            tonic.keyMode = in.targetMode;
        }
        else
            chain.setKeyChange (last, in.parameterKey, in.parameterMode, in.targetKey, in.targetMode);

        if (last > 0)
        {
            // Drops a key change that would repeat the key already in force. The match needs
            // targetKey to arrive as 0 to 11, as keyBefore reduces what it finds in a slot.
            const auto before = keyBefore (last - 1);
            if (before.key == in.targetKey && before.mode == in.targetMode)
                chain.slots[(size_t) last].keyTo = -1;
        }
        return at;
    }
}
