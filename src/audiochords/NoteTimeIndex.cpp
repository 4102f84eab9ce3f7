/*
 * Builds a table from time buckets to note indices, stored as one flat array with an offset per
 * bucket. The constructor fixes the bucket width, counts the entries, sums the counts into offsets
 * and then fills the array; queries afterwards only read it. Building and querying share the same
 * time-to-bucket mapping, which is what makes the lookups match.
 */
#include "NoteTimeIndex.h"

#include <algorithm>
#include <cmath>

namespace audiochords
{

namespace
{
    constexpr double maxEntries = 8.0e6;
    constexpr int maxBuckets = 1 << 20;
}

NoteTimeIndex::NoteTimeIndex (const std::vector<MidiNote>& notes, double duration, double bucketSeconds)
    : allNotes (notes)
{
    double latest = std::isfinite (duration) ? std::max (0.0, duration) : 0.0;
    for (auto& n : notes)
        if (std::isfinite (n.end))
            latest = std::max (latest, n.end);

    width = std::isfinite (bucketSeconds) && bucketSeconds > 0.0 ? bucketSeconds : 1.0;
    width = std::max (width, latest / maxBuckets);

    // Sustained notes are listed in every bucket they cover; widen the buckets until the list stays small.
    for (;;)
    {
        double total = 0.0;
        // An upper estimate: a note touches at most its length in buckets plus two.
        for (auto& n : notes)
            total += std::max (0.0, n.end - n.start) / width + 2.0;
        // Once a bucket is as wide as the whole range, further widening gains nothing, so the loop
        // ends.
        if (total <= maxEntries || width >= latest)
            break;
        width *= 2.0;
    }

    // The extra bucket holds times exactly at the end: 4 s at width 2 gives 3 buckets, and time 4
    // falls in bucket 2.
    bucketCount = std::max (1, (int) std::ceil (latest / width) + 1);

    std::vector<uint32_t> counts ((size_t) bucketCount + 1, 0);
    for (auto& n : notes)
        if (n.end > n.start)
            for (int k = bucketOf (n.start), last = bucketOf (n.end); k <= last; ++k)
                ++counts[(size_t) k];

    // Running sums: counts 2, 0, 3 give offsets 0, 2, 2, 5.
    firstEntry.assign ((size_t) bucketCount + 1, 0);
    for (int k = 0; k < bucketCount; ++k)
        firstEntry[(size_t) k + 1] = firstEntry[(size_t) k] + counts[(size_t) k];

    entries.resize (firstEntry.back());
    // Write positions start as a copy of the offsets, which must stay intact for queries.
    std::vector<uint32_t> fill (firstEntry.begin(), firstEntry.end() - 1);
    for (uint32_t i = 0; i < (uint32_t) notes.size(); ++i)
        if (notes[i].end > notes[i].start)
            for (int k = bucketOf (notes[i].start), last = bucketOf (notes[i].end); k <= last; ++k)
                entries[fill[(size_t) k]++] = i;
}

int NoteTimeIndex::bucketOf (double time) const noexcept
{
    if (! (time > 0.0))
        return 0;
    // Limited while still a double, so a very late time cannot overflow the int.
    return (int) std::min ((double) bucketCount - 1, std::floor (time / width));
}

void NoteTimeIndex::notesIn (double a, double b, std::vector<uint32_t>& indices) const
{
    indices.clear();
    if (! (b > a))
        return;

    const int first = bucketOf (a);
    const int last = bucketOf (b);

    for (int k = first; k <= last; ++k)
    {
        for (auto e = firstEntry[(size_t) k]; e < firstEntry[(size_t) k + 1]; ++e)
        {
            const auto i = entries[e];
            const auto& n = allNotes[i];

            // A note spanning several buckets is taken only in the first bucket the window and the note share.
            if (std::max (bucketOf (n.start), first) != k)
                continue;

            // Buckets are coarser than the window, so the exact overlap is tested here; notes that
            // merely touch an edge are dropped.
            if (std::min (b, n.end) - std::max (a, n.start) > 0.0)
                indices.push_back (i);
        }
    }

    std::sort (indices.begin(), indices.end());
}

} // namespace audiochords
