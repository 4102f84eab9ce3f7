/*
 * Turns a chord number per beat into four-beat bars and the lists derived from them. layBarGrid
 * takes majority votes over each bar and its halves, and makes one entry or two. It then settles
 * each entry's quality from the treble chroma, which must come before the segments, since
 * neighbours merge only when root and quality both match. Decoder beats count from the active
 * range, so first is added wherever beat times or chroma are looked up.
 */
#include "BarGrid.h"

#include <algorithm>
#include <array>

namespace audiochords
{
namespace
{
    constexpr int maxEntries = 512;

    // Beats outside the song take the nearest beat's time, so a last bar that runs past the end is
    // cut there.
    double beatTime (const std::vector<double>& beatTimes, int songBeat)
    {
        if (beatTimes.empty())
            return 0.0;

        return beatTimes[(size_t) std::clamp (songBeat, 0, (int) beatTimes.size() - 1)];
    }

    // Compares the notes ten and eleven semitones above the root with a, the mean strength of the
    // chord's own tones. For quality 0 and a = 1.0, m7 = 0.7 with M7 = 0.5 gives 7; m7 = 0.7 with
    // M7 = 0.95 fails the first test and gives 6; m7 = 0.7 with M7 = 0.8 passes neither and stays
    // 0.
    int seventhQuality (const BarEntry& entry, int n, const std::vector<BeatChromaValues>& treble, int first)
    {
        std::array<float, 12> sum {};

        for (int i = entry.fromBeat; i < std::min (entry.toBeat, n); ++i)
        {
            const auto songBeat = first + i;
            if (songBeat < 0 || songBeat >= (int) treble.size())
                continue;

            for (size_t p = 0; p < 12; ++p)
                sum[p] += treble[(size_t) songBeat][p];
        }

        const auto root = candidateRoot (entry.candidate);
        const auto& shape = chordTemplates()[(size_t) candidateTemplate (entry.candidate)];

        float tones = 0.0f;
        for (auto i : shape.intervals)
            tones += sum[(size_t) ((root + i) % 12)];

        const float a = tones / (float) shape.intervals.size();
        const float m7 = sum[(size_t) ((root + 10) % 12)];
        const float M7 = sum[(size_t) ((root + 11) % 12)];

        // Without energy on the chord tones there is nothing to compare with, so the template's
        // quality stands.
        if (! (a > 0.0f))
            return shape.quality;

        switch (shape.quality)
        {
            case 0:
                if (m7 > 0.6f * a && m7 > M7)
                    return 7;
                if (M7 > 0.9f * a)
                    return 6;
                return 0;
            case 1: return m7 > 0.6f * a ? 8 : 1;
            case 2: return m7 > 0.6f * a ? 9 : 2;
            default: return shape.quality;
        }
    }
} // namespace

MajorityChord majorityChord (const std::vector<int>& path, int n, int from, int to)
{
    n = std::min (n, (int) path.size());
    std::array<int, numCandidates> count {};

    for (int i = std::max (0, from); i < std::min (to, n); ++i)
        ++count[(size_t) std::clamp (path[(size_t) i], 0, numCandidates - 1)];

    MajorityChord best;
    bool any = false;

    for (int c = 0; c < numCandidates; ++c)
    {
        // The strict comparison lets the lowest number win a tie.
        if (count[(size_t) c] > best.count)
        {
            best = { c, count[(size_t) c] };
            any = true;
        }
    }

    if (! any)
    {
        if (n <= 0)
            return {};

        // A range starting past the end takes the last beat: with n = 6 and from = 6 that is
        // path[5]. An empty path has returned above.
        return { path[(size_t) std::clamp (std::min (n - 1, from), 0, n - 1)], 0 };
    }

    return best;
}

BarGrid layBarGrid (const std::vector<int>& path, int phase, int n, const std::vector<BeatChromaValues>& treble,
                    int first, const std::vector<double>& beatTimes)
{
    BarGrid grid;
    n = std::clamp (n, 0, (int) path.size());
    const int p = n >= 4 ? std::clamp (phase, 0, 3) : 0;
    const int beatCount = (int) beatTimes.size();
    grid.phase = p;

    grid.startTime = beatTime (beatTimes, std::min (first + p, beatCount - 1));

    // Downbeats run to the end of the song, beyond the n decoded beats that the bars cover.
    for (int i = first + p; i < beatCount; i += 4)
        grid.downbeats.push_back (beatTimes[(size_t) i]);

    // A bar needs at least two decoded beats, except that a path of a single beat still gets one.
    // With n = 10 and p = 1 the bars start at 1 and 5; beat 0 and beat 9 belong to no bar.
    for (int b = p; b + 2 <= n || (b == 0 && n >= 1); b += 4)
    {
        // Tested once per bar, before one or two entries are added, so 512 can be passed by one.
        if ((int) grid.entries.size() >= maxEntries)
            break;

        ++grid.gridBars;

        const auto whole = majorityChord (path, n, b, b + 4);
        const auto firstHalf = majorityChord (path, n, b, b + 2);
        const auto secondHalf = majorityChord (path, n, b + 2, b + 4);

        // Candidates 5, 5, 5, 7 give one bar of 5, and 5, 5, 7, 7 splits into halves. In 5, 7, 5,
        // 7 both halves tie and pick 5, so the bar stays whole. A last bar with only two beats
        // gets its second half from the final beat.
        if (whole.count >= 3 || firstHalf.candidate == secondHalf.candidate)
        {
            grid.entries.push_back ({ whole.candidate, 1.0, b, b + 4, -1 });
        }
        else
        {
            grid.entries.push_back ({ firstHalf.candidate, 0.5, b, b + 2, -1 });
            grid.entries.push_back ({ secondHalf.candidate, 0.5, b + 2, b + 4, -1 });
        }
    }

    for (auto& entry : grid.entries)
        entry.quality = seventhQuality (entry, n, treble, first);

    for (const auto& entry : grid.entries)
    {
        const auto start = beatTime (beatTimes, std::min (first + entry.fromBeat, beatCount - 1));
        const auto end = beatTime (beatTimes, std::min (first + entry.toBeat, beatCount - 1));
        const auto root = candidateRoot (entry.candidate);

        if (! grid.segments.empty() && grid.segments.back().root == root
            && grid.segments.back().quality == entry.quality)
        {
            grid.segments.back().end = std::max (grid.segments.back().end, end);
        }
        else if (end > start)
        {
            grid.segments.push_back ({ start, end, root, entry.quality });
        }
    }

    for (const auto& entry : grid.entries)
    {
        grid.halfBars.push_back ({ entry.candidate, entry.quality });
        // Only whole bars pass 0.75 and are written twice. Split bars already bring two entries,
        // so each pair in halfBars is one bar.
        if (entry.bars > 0.75)
            grid.halfBars.push_back ({ entry.candidate, entry.quality });
    }

    return grid;
}

} // namespace audiochords
