/*
 * Replaces chords found by the audio analysis with extended chords that the notes support. Each
 * part is cut into windows of about half a bar, each window is compared with its repetitions
 * through the song, and the agreed chords are written back as slots, then merged and halved.
 * Segments are checked separately against the notes at their own times. One time index and one
 * scratch buffer serve both passes, and the bar length is settled first because the index, the
 * windows and the clock depend on it.
 */
#include "MidiRefinement.h"

#include "ExtendedChord.h"
#include "NoteTimeIndex.h"
#include "Rounding.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace audiochords
{

namespace
{
    struct Decision
    {
        int root = -1;
        int quality = -1;

        bool decided() const noexcept { return quality >= 0; }
        // Undecided values compare equal whatever their root, so neighbouring undecided windows
        // join into one piece.
        bool operator== (const Decision& other) const noexcept
        {
            return decided() == other.decided() && (! decided() || (root == other.root && quality == other.quality));
        }
    };

    // Seconds of a bar position counted from the downbeat nearest to the part's start.
    struct BarClock
    {
        // Held by reference, so the result's downbeats must stay in place while the clock is in
        // use.
        const std::vector<double>& downbeats;
        double barLength;
        double partStart;
        int k0 = 0;

        BarClock (const std::vector<double>& beats, double length, double start)
            : downbeats (beats), barLength (length), partStart (start)
        {
            if (downbeats.size() >= 2)
            {
                double best = std::abs (downbeats[0] - start);
                for (size_t k = 1; k < downbeats.size(); ++k)
                {
                    const double distance = std::abs (downbeats[k] - start);
                    // The strict comparison keeps the earlier downbeat when two are equally near.
                    if (distance < best)
                    {
                        best = distance;
                        k0 = (int) k;
                    }
                }
            }
        }

        // Interpolates between downbeats, so bars of uneven length are followed. With downbeats at
        // 0, 2 and 4.2 s and k0 = 1, offset 0.5 gives x = 1.5 and 2 + 0.5 x 2.2 = 3.1 s. Outside
        // the downbeats it continues at the constant bar length.
        double seconds (double offset) const noexcept
        {
            if (downbeats.size() < 2)
                return partStart + offset * barLength;

            const double x = k0 + offset;
            const int last = (int) downbeats.size() - 1;

            if (x < 0.0)
                return downbeats[0] + x * barLength;
            // The last downbeat itself belongs here too, as the interpolation below reads the
            // downbeat after i.
            if (x >= (double) last)
                return downbeats[(size_t) last] + (x - last) * barLength;

            const int i = (int) std::floor (x);
            const double f = x - i;
            return downbeats[(size_t) i] + f * (downbeats[(size_t) i + 1] - downbeats[(size_t) i]);
        }
    };

    // The chord that more than half of the window's repetitions through the song agree on, if any.
    Decision decideWindow (const NoteTimeIndex& index, const BarClock& clock, double from, double to,
                           double partBars, double duration, std::vector<uint32_t>& scratch)
    {
        std::map<std::pair<int, int>, int> counts;
        int counted = 0;

        // Looks up to 64 part lengths back and forward; repetitions that fall outside the song are
        // skipped and do not count towards the majority.
        for (int m = -64; m <= 64; ++m)
        {
            const double a = clock.seconds (from + m * partBars);
            const double e = clock.seconds (to + m * partBars);

            if (! (e > 0.0 && a < e && a < duration))
                continue;

            ++counted;
            // Only the piece inside the song is examined when a window hangs over either end.
            const auto evidence = windowEvidence (index, std::max (a, 0.0), std::min (e, duration), scratch);
            if (evidence.bass >= 0)
                ++counts[{ evidence.bass, evidence.quality }];
            else
                ++counts[{ -1, -1 }];
        }

        // At most one entry can hold more than half, so the map's order has no influence: of 8
        // counted windows it needs 5. Windows without a chord vote together as { -1, -1 }, and if
        // they win, the decision is undecided.
        for (auto& [pair, count] : counts)
            if (2 * count > counted)
                return { pair.first, pair.second };

        return {};
    }

    // Builds the new slots for one part, or returns nothing when the part has to keep its chords.
    std::optional<theory::Progression> rebuildPart (const theory::Progression& part, double partStart,
                                                    const Result& result, const NoteTimeIndex& index,
                                                    double barLength, double duration,
                                                    std::vector<uint32_t>& scratch)
    {
        double partBars = 0.0;
        for (int s = 0; s < part.count; ++s)
            partBars += part.slots[(size_t) s].bars;

        // Repetitions lie partBars apart, so a part without a positive length has none to compare.
        if (part.count <= 0 || ! (partBars > 0.0))
            return std::nullopt;

        const BarClock clock (result.downbeats, barLength, partStart);
        std::vector<theory::Slot> rebuilt;
        double position = 0.0;

        for (int s = 0; s < part.count; ++s)
        {
            const auto& slot = part.slots[(size_t) s];
            const double length = slot.bars;

            if (slot.rest)
            {
                rebuilt.push_back (slot);
                position += length;
                continue;
            }

            // A slot of 1.5 bars gives 3 windows of 0.5 bars; one of 0.25 bars rounds to 0 and is
            // raised to a single window.
            const int windows = std::max (1, roundHalfEven (2.0 * length));
            const double windowBars = length / windows;

            std::vector<Decision> decisions;
            decisions.reserve ((size_t) windows);
            bool anyDecided = false;

            for (int j = 0; j < windows; ++j)
            {
                decisions.push_back (decideWindow (index, clock, position + j * windowBars,
                                                   position + (j + 1) * windowBars, partBars, duration, scratch));
                anyDecided = anyDecided || decisions.back().decided();
            }

            // Advanced before the early exit below, so that the following slots keep their place
            // in the part.
            position += length;

            // With no decision the slot is kept whole, including its inversion, which the pieces
            // below lose.
            if (! anyDecided)
            {
                rebuilt.push_back (slot);
                continue;
            }

            bool first = true;
            for (int j = 0; j < windows;)
            {
                int end = j + 1;
                // Equal neighbouring decisions become one piece: for a slot of 2 bars, the windows
                // X, X, undecided, undecided give two pieces of 1 bar, the second with the slot's
                // old chord.
                while (end < windows && decisions[(size_t) end] == decisions[(size_t) j])
                    ++end;

                const auto& decision = decisions[(size_t) j];
                theory::Slot piece = decision.decided()
                                         ? extendedChordSlot (decision.root, decision.quality, 0.0, result.key)
                                         : slot;
                piece.bars = (end - j) * windowBars;
                piece.inversion = 0;

                // Only the first piece carries the slot's key change; copying it to the others
                // would announce the same change again.
                if (first)
                {
                    piece.keyTo = slot.keyTo;
                    piece.keyMode = slot.keyMode;
                }
                else
                {
                    piece.keyTo = -1;
                    piece.keyMode = 0;
                }

                rebuilt.push_back (piece);
                first = false;
                j = end;
            }
        }

        // Checked before copying because the chain has a fixed number of slots. The count is taken
        // before merging.
        if (rebuilt.size() > (size_t) theory::Progression::capacity)
            return std::nullopt;

        theory::Progression chain;
        chain.count = (int) rebuilt.size();
        std::copy (rebuilt.begin(), rebuilt.end(), chain.slots.begin());

        // Merging first lets differently split halves match: A(1) A(1) B A(2) B has five slots,
        // but merges to A(2) B A(2) B, which is then halved.
        mergeEqualNeighbours (chain);
        halveRepeats (chain);
        return chain;
    }
}

// The inner downbeats cancel out of the mean, so only the first, the last and their number matter.
// In the fallback 120 BPM gives 2 s, and the floor of 30 BPM limits a bar to 8 s.
double refinementBarLength (const Result& result)
{
    double length = 0.0;

    if (result.downbeats.size() >= 2)
        length = (result.downbeats.back() - result.downbeats.front()) / (double) (result.downbeats.size() - 1);

    // Downbeats that do not advance cannot measure a bar; four beats of the tempo can.
    if (! (std::isfinite (length) && length > 0.0))
        length = 240.0 / std::max (std::isfinite (result.tempo) ? result.tempo : 120.0, 30.0);

    return length;
}

theory::Slot extendedChordSlot (int root, int quality, double bars, int key)
{
    theory::Slot slot;
    slot.chromatic = true;
    // The remainder of a negative difference is negative in C++, hence the added 12: root 2 in key
    // 9 gives -7, then 5.
    slot.rootSemi = ((root - key) % 12 + 12) % 12;
    slot.quality = quality;
    slot.bars = bars;
    return slot;
}

void mergeEqualNeighbours (theory::Progression& chain)
{
    // Compacts in place: kept never passes s, so a slot is read before its position can be
    // overwritten.
    int kept = 0;

    for (int s = 0; s < chain.count; ++s)
    {
        const auto& slot = chain.slots[(size_t) s];

        if (kept > 0)
        {
            auto& previous = chain.slots[(size_t) kept - 1];
            // The small excess over 4 lets sums of fractional bars that round slightly upwards
            // still join.
            if (slot.keyTo < 0 && slot.inversion == previous.inversion && slot.toText() == previous.toText()
                && previous.bars + slot.bars <= 4.000000001)
            {
                previous.bars += slot.bars;
                continue;
            }
        }

        chain.slots[(size_t) kept++] = slot;
    }

    // Clears the vacated positions, so that no old slots remain behind the new count.
    for (int s = kept; s < chain.count; ++s)
        chain.slots[(size_t) s] = theory::Slot();
    chain.count = kept;
}

void halveRepeats (theory::Progression& chain)
{
    // Repeats until the halves differ or the count is odd: A B played four times shrinks from 8
    // slots to 4 to 2. Played three times it stays, as A B A differs from B A B.
    while (chain.count > 0 && chain.count % 2 == 0)
    {
        const int half = chain.count / 2;
        bool repeats = true;

        for (int k = 0; k < half && repeats; ++k)
        {
            const auto& a = chain.slots[(size_t) k];
            const auto& b = chain.slots[(size_t) (k + half)];
            repeats = a.toText() == b.toText() && std::abs (a.bars - b.bars) <= 1e-9;
        }

        if (! repeats)
            return;

        for (int s = half; s < chain.count; ++s)
            chain.slots[(size_t) s] = theory::Slot();
        chain.count = half;
    }
}

void refineWithNotes (Result& result, const std::vector<MidiNote>& notes, double duration)
{
    if (! result.ok || notes.empty())
        return;

    const double barLength = refinementBarLength (result);
    const double halfBar = barLength / 2.0;
    // Buckets of half a bar match the usual window, so a query visits only a few of them.
    const NoteTimeIndex index (notes, duration, halfBar);
    std::vector<uint32_t> scratch;

    bool rebuiltAny = false;
    const size_t partCount = std::min (result.parts.size(), result.partStarts.size());

    for (size_t i = 0; i < partCount; ++i)
    {
        if (auto chain = rebuildPart (result.parts[i], result.partStarts[i], result, index, barLength, duration,
                                      scratch))
        {
            result.parts[i] = *chain;
            rebuiltAny = true;
        }
    }

    if (rebuiltAny && ! result.parts.empty())
    {
        // The progression mirrors the first part, so it and the bar count are refreshed together.
        // A loop length is updated only where one was already set.
        result.progression = result.parts[0];
        double total = 0.0;
        for (int s = 0; s < result.progression.count; ++s)
            total += result.progression.slots[(size_t) s].bars;
        result.bars = roundHalfAway (total);
        if (result.loopBars > 0)
            result.loopBars = result.bars;
    }

    // Stricter than the parts: each window of the segment must give the same chord, and a single
    // dissent or empty window leaves the segment as it was.
    for (auto& segment : result.segments)
    {
        const int windows = std::max (1, roundHalfEven ((segment.end - segment.start) / halfBar));
        const double step = (segment.end - segment.start) / windows;

        std::optional<WindowEvidence> agreed;
        for (int k = 0; k < windows; ++k)
        {
            const auto evidence = windowEvidence (index, segment.start + k * step, segment.start + (k + 1) * step,
                                                  scratch);
            if (evidence.bass < 0 || evidence.quality < 0
                || (agreed && (agreed->bass != evidence.bass || agreed->quality != evidence.quality)))
            {
                // Drops the agreement of the earlier windows, which would otherwise be applied
                // after the break.
                agreed.reset();
                break;
            }
            agreed = evidence;
        }

        if (agreed)
        {
            segment.root = agreed->bass;
            segment.quality = agreed->quality;
        }
    }
}

} // namespace audiochords
