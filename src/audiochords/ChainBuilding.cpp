/*
 * Turns chord loops into chains of slots relative to a key and finds the second at which each
 * chain starts. Control runs from buildChains through toProgression, which joins equal neighbours,
 * to chordToSlot, which looks for a scale degree that builds the chord and otherwise falls back to
 * a chromatic slot. The part and start lists grow together, so one index serves both, and the
 * first pair is copied out as the main result.
 */
#include "ChainBuilding.h"

#include "DescribeResult.h"
#include "Rounding.h"

#include <algorithm>

namespace audiochords
{
namespace
{
    constexpr double longestMergedSlot = 4.0;

    struct Merged
    {
        int candidate = 0;
        int quality = 0;
        double bars = 0.0;
    };

    bool typeMatches (int degree, int type, const int (&scale)[7], const theory::Quality& quality)
    {
        const int size = std::max (1, theory::chordSizes[type]);
        if (size != quality.count || size > 5)
            return false;

        int stacked[5] {};
        for (int j = 0; j < size; ++j)
        {
            // Steps beyond the seventh scale note wrap into the next octave. In the major scale,
            // degree 4 plus a step of 4 is 8, which gives scale[1] + 12 - scale[4] = 2 + 12 - 7 =
            // 7 semitones.
            const int step = degree + theory::chordSteps[type][j];
            stacked[j] = scale[step % 7] + 12 * (step / 7) - scale[degree];
        }

        if (type == 1 && (size < 3 || stacked[1] != 2 || stacked[2] != 7))
            return false;
        if (type == 2 && (size < 3 || stacked[1] != 5 || stacked[2] != 7))
            return false;

        for (int j = 0; j < size; ++j)
            if (stacked[j] != quality.intervals[j])
                return false;

        return true;
    }
} // namespace

theory::Slot chordToSlot (int root, int quality, double bars, int key, int mode)
{
    // The first matching type wins, so this order decides between types that build the same
    // intervals; 1 and 2 are tried last.
    static constexpr int typeOrder[] = { 0, 3, 4, 1, 2 };

    theory::Slot slot;
    slot.bars = bars;
    slot.rootSemi = theory::pitchClass (root - key);
    slot.quality = quality;

    const auto& scale = theory::modeAt (mode).scale;
    const auto& q = theory::qualities[theory::clampQuality (quality)];

    for (int degree = 0; degree < 7; ++degree)
    {
        if (theory::pitchClass (key + scale[degree]) != theory::pitchClass (root))
            continue;

        for (auto type : typeOrder)
        {
            if (typeMatches (degree, type, scale, q))
            {
                slot.degree = degree;
                slot.type = type;
                slot.chromatic = false;
                return slot;
            }
        }
    }

    slot.degree = 0;
    slot.type = 0;
    slot.chromatic = true;
    return slot;
}

theory::Progression toProgression (const Loop& loop, int key, int mode)
{
    std::vector<Merged> merged;

    for (const auto& entry : loop.entries)
    {
        // With equal chords of 2, 2 and 2 bars the first two join to 4 and the third opens a new
        // slot. An entry that is longer than the limit by itself is kept whole.
        if (! merged.empty() && merged.back().candidate == entry.candidate && merged.back().quality == entry.quality
            && merged.back().bars + entry.bars <= longestMergedSlot)
            merged.back().bars += entry.bars;
        else
            merged.push_back ({ entry.candidate, entry.quality, entry.bars });
    }

    theory::Progression chain;
    for (const auto& m : merged)
    {
        // Chords past the capacity are dropped from the end of the chain.
        if (chain.count >= theory::Progression::capacity)
            break;

        chain.slots[(size_t) chain.count] = chordToSlot (candidateRoot (m.candidate), m.quality, m.bars, key, mode);
        ++chain.count;
    }

    return chain;
}

ChainParts buildChains (std::vector<Loop> loops, bool fallback, int key, int mode, int phase, int first,
                        const std::vector<double>& beatTimes)
{
    ChainParts out;

    // The stable sort keeps loops that share a first bar in their incoming order.
    if (! fallback && loops.size() > 1)
        std::stable_sort (loops.begin(), loops.end(),
                          [] (const Loop& a, const Loop& b) { return a.fromBar < b.fromBar; });

    const int beatCount = (int) beatTimes.size();

    for (const auto& loop : loops)
    {
        out.parts.push_back (toProgression (loop, key, mode));

        // With first 2, phase 1, fromBar 3 and offset 0.5 this is beat 2 + 1 + 12 + 2 = 17. The
        // inner max keeps the clamp range valid when there are no beats.
        const int beat = std::clamp (first + phase + 4 * loop.fromBar + roundHalfEven (4.0 * loop.offset), 0,
                                     std::max (0, beatCount - 1));
        out.partStarts.push_back (beatCount > 0 ? beatTimes[(size_t) beat] : 0.0);
    }

    if (! out.parts.empty())
    {
        out.progression = out.parts.front();
        out.startTime = out.partStarts.front();
    }

    // Reached without loops as well as with a first loop that gave no slots; later parts do not
    // replace it.
    if (out.progression.count == 0)
    {
        out.bars = 0;
        out.ok = false;
        out.error = errors::noChords;
        return out;
    }

    // The summary text counts the same bars; both round halves to even so that a 2.5-bar chain reads 2 in
    // either place.
    out.bars = chainBars (out.progression);
    out.ok = true;
    return out;
}

} // namespace audiochords
