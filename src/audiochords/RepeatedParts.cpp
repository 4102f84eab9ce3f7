/*
 * Finds the chord loops a song repeats by comparing its half-bar sequence with itself at periods
 * of up to 16 bars. searchRepeatedParts calls findRepeatedParts repeatedly with one shared list of
 * used bars, so a later search works on what earlier ones left free. Each search picks a period
 * from the runs of periodicRuns, lines the other runs up with the longest, lets them vote per half
 * bar and turns the winners into loop entries. Loops too similar to a listed one are dropped, and
 * the first loop then helps to settle the key.
 */
#include "RepeatedParts.h"

#include <theory/theory.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace audiochords
{
namespace
{
    // Single-precision constants of the search, widened on purpose so that a score of exactly 0.3 still fails.
    const double firstThreshold = (double) 0.3f;
    // Widening rounds the other way here: 0.12f lies just below 0.12, so 6 repeated bars out of 50
    // still pass.
    const double furtherThreshold = (double) 0.12f;
    const double minimumCoverage = (double) 0.12f;

    constexpr int maxLoops = 3;
    constexpr int maxFurtherSearches = 4;
    constexpr int minBarsForFurtherParts = 33;

    int halfCandidate (const PartSearchContext& context, int halfBar)
    {
        return context.halfBars[(size_t) halfBar].candidate;
    }

    // Looks at candidates alone; bars that differ just in their quality field count as equal, and
    // the quality is settled later by vote.
    bool barsEqual (const PartSearchContext& context, int x, int y)
    {
        return halfCandidate (context, 2 * x) == halfCandidate (context, 2 * y)
            && halfCandidate (context, 2 * x + 1) == halfCandidate (context, 2 * y + 1);
    }

    bool isUsed (const PartSearchContext& context, int bar)
    {
        return bar < (int) context.used.size() && context.used[(size_t) bar];
    }

    bool isPowerOfTwo (int i)
    {
        return i > 0 && (i & (i - 1)) == 0;
    }

    int mostVoted (const std::array<int, numCandidates>& votes)
    {
        int best = 0;
        for (int c = 1; c < numCandidates; ++c)
            if (votes[(size_t) c] > votes[(size_t) best])
                best = c;
        return best;
    }
} // namespace

VoteTables::VoteTables (int p)
    : period (std::max (1, p)),
      candidateVotes ((size_t) (2 * std::max (1, p))),
      qualityVotes ((size_t) (2 * std::max (1, p)))
{
    for (auto& v : candidateVotes)
        v.fill (0);
    for (auto& v : qualityVotes)
        v.fill (0);
}

// Walks bar a along the song, starting at i because it is compared with bar a - i. For A B A B C
// with i = 2, bars 2 and 3 match bars 0 and 1 while bar 4 fails, which gives the run [0, 4).
std::vector<Run> periodicRuns (const PartSearchContext& context, int i)
{
    std::vector<Run> runs;
    const int barCount = context.barCount();

    if (i < 1)
        return runs;

    const auto repeats = [&] (int a)
    {
        return ! isUsed (context, a) && ! isUsed (context, a - i) && barsEqual (context, a, a - i);
    };

    int a = i;
    while (a < barCount)
    {
        if (! repeats (a))
        {
            ++a;
            continue;
        }

        int c = a;
        while (c < barCount && repeats (c))
            ++c;

        // A full second pass of the pattern is required: in A B A C with i = 2 just one bar
        // matches, so there is no run.
        if (c - a >= i)
        {
            // A region may reach back into the previous run (A B A B X B X B: bar 3 closes one period-2 run and
            // opens the next); it starts where that run ended so that no bar is counted, voted or covered twice.
            const Run run { runs.empty() ? a - i : std::max (a - i, runs.back().end), c };
            const auto firstCandidate = halfCandidate (context, 2 * run.start);
            // A chord held throughout matches at any period and would win the search without being
            // a progression.
            bool held = true;

            for (int h = 2 * run.start; h < 2 * run.end; ++h)
                if (halfCandidate (context, h) != firstCandidate)
                    held = false;

            if (! held)
                runs.push_back (run);
        }

        a = c;
    }

    return runs;
}

void voteOccurrence (VoteTables& votes, const PartSearchContext& context, Run run, int shift)
{
    const int m = votes.period;

    for (int k = run.start; k < run.end; ++k)
    {
        // The second modulo brings a negative shift back into 0 to m - 1, since the C++ remainder
        // keeps the dividend's sign: with m = 4, -1 becomes 3.
        const int q = (((k - run.start + shift) % m) + m) % m;

        for (int half = 0; half < 2; ++half)
        {
            const auto& hb = context.halfBars[(size_t) (2 * k + half)];
            const auto position = (size_t) (2 * q + half);
            const auto candidate = std::clamp (hb.candidate, 0, numCandidates - 1);
            const auto quality = std::clamp (hb.quality, 0, VoteTables::numQualitySlots - 1);

            ++votes.candidateVotes[position][(size_t) candidate];
            ++votes.qualityVotes[position][(size_t) (candidate * VoteTables::numQualitySlots + quality)];
        }
    }
}

// m counts bars while halves holds two entries per bar, so comparing entries 0 to m - 1 with the
// next m compares the loop's two halves. A B A B with one chord per bar shrinks from 4 bars to 2
// and stays there. An odd m stops the folding because its half would not be whole bars.
int halveRepeats (std::vector<HalfBar>& halves, int m)
{
    while (m % 2 == 0 && m > 0 && (int) halves.size() >= 2 * m)
    {
        bool same = true;
        for (int h = 0; h < m; ++h)
            if (halves[(size_t) h].candidate != halves[(size_t) (h + m)].candidate)
                same = false;

        if (! same)
            break;

        for (int h = 0; h < m; ++h)
            halves[(size_t) h].quality = std::max (halves[(size_t) h].quality, halves[(size_t) (h + m)].quality);

        halves.resize ((size_t) m);
        m /= 2;
    }

    return m;
}

bool findRepeatedParts (PartSearchContext& context, double threshold, Loop& loop)
{
    const int barCount = context.barCount();
    const int longest = std::min (context.longestPeriod, barCount / 2);

    if (longest < 1)
        return false;

    if ((int) context.used.size() < barCount)
        context.used.resize ((size_t) barCount, false);

    int m = 0;
    double bestScore = 0.0;

    for (int i = 1; i <= std::min (longest, 16); ++i)
    {
        int t = 0;
        for (const auto& run : periodicRuns (context, i))
            t += run.length();

        double score = (double) t / (double) barCount;
        // Periods such as 3, 5 or 6 pay a handicap: 24 of 40 bars score 0.55 instead of 0.60.
        if (! isPowerOfTwo (i))
            score -= 0.05;

        // A 2-bar loop also repeats at 4 and 8 bars, so a longer period must win by more than 0.05
        // to replace a shorter one. If period 2 covers 16 of 40 bars (0.40), period 4 wins with 20
        // bars (0.50) but not with 16.
        if ((m == 0 && score > 0.0) || (m != 0 && score > bestScore + 0.05))
        {
            m = i;
            bestScore = score;
        }
    }

    if (m == 0 || bestScore < threshold)
        return false;

    const auto runs = periodicRuns (context, m);
    if (runs.empty())
        return false;

    size_t reference = 0;
    for (size_t r = 1; r < runs.size(); ++r)
        if (runs[r].length() > runs[reference].length())
            reference = r;

    const auto& j = runs[reference];
    VoteTables votes (m);
    voteOccurrence (votes, context, j, 0);

    std::vector<Run> accepted { j };
    loop.fromBar = j.start;
    int turn = 0;

    for (size_t r = 0; r < runs.size(); ++r)
    {
        if (r == reference)
            continue;

        const auto& run = runs[r];
        const int len = run.length();
        int bestShift = 0;
        int bestMatches = -1;

        // Tries each rotation of the reference's first period against this run. A run is at least
        // m bars long, even when cut back, so y stays inside the reference.
        for (int h = 0; h < m; ++h)
        {
            int matches = 0;
            for (int k = 0; k < len; ++k)
            {
                const int x = run.start + k;
                const int y = j.start + (h + k) % m;
                if (! isUsed (context, x) && ! isUsed (context, y) && barsEqual (context, x, y))
                    ++matches;
            }

            if (matches > bestMatches)
            {
                bestMatches = matches;
                bestShift = h;
            }
        }

        // An 8-bar run needs 7 matching bars, as 6 fall short of 6.4. The bars of a rejected run
        // stay free for later searches.
        if ((double) bestMatches >= 0.8 * (double) len)
        {
            voteOccurrence (votes, context, run, bestShift);
            accepted.push_back (run);

            // Votes are laid out from the reference's start. If an earlier run opens at position 2
            // of that pattern, the finished loop has to open there too, so its shift is kept as
            // the turn.
            if (run.start < loop.fromBar)
            {
                loop.fromBar = run.start;
                turn = bestShift;
            }
        }
    }

    int coveredBars = 0;
    // Marking waits until all runs are compared, because the matching above skips used bars and
    // would find nothing in a reference already marked.
    for (const auto& run : accepted)
    {
        coveredBars += run.length();
        for (int k = run.start; k < run.end; ++k)
            context.used[(size_t) k] = true;
    }

    loop.covers = (double) coveredBars / (double) barCount;
    // Rejected runs counted towards the score but not here, so this can fail although the
    // threshold was passed.
    if (loop.covers < minimumCoverage)
        return false;

    std::vector<HalfBar> halves;
    for (int o = 0; o < 2 * m; ++o)
    {
        const auto position = (size_t) ((o + 2 * turn) % (2 * m));
        const auto candidate = mostVoted (votes.candidateVotes[position]);

        int quality = 0;
        for (int q = 1; q < VoteTables::numQualitySlots; ++q)
        {
            const auto& qv = votes.qualityVotes[position];
            if (qv[(size_t) (candidate * VoteTables::numQualitySlots + q)]
                > qv[(size_t) (candidate * VoteTables::numQualitySlots + quality)])
                quality = q;
        }

        halves.push_back ({ candidate, quality });
    }

    m = halveRepeats (halves, m);

    // Runs that disagree can still vote the loop flat, which the held-chord test on single runs
    // cannot catch.
    if (std::all_of (halves.begin(), halves.end(),
                     [&] (const HalfBar& hb) { return hb.candidate == halves.front().candidate; }))
        return false;

    loop.entries.clear();
    for (int bar = 0; bar < m; ++bar)
    {
        const auto& a = halves[(size_t) (2 * bar)];
        const auto& b = halves[(size_t) (2 * bar + 1)];

        if (a.candidate == b.candidate && a.quality == b.quality)
        {
            loop.entries.push_back ({ a.candidate, 1.0, 0, 0, a.quality });
        }
        else
        {
            loop.entries.push_back ({ a.candidate, 0.5, 0, 0, a.quality });
            loop.entries.push_back ({ b.candidate, 0.5, 0, 0, b.quality });
        }
    }

    loop.bars = m;
    loop.offset = 0.0;
    return true;
}

std::vector<int> loopSignature (const Loop& loop)
{
    std::vector<int> signature;

    for (const auto& entry : loop.entries)
    {
        const auto value = candidateRoot (entry.candidate) * 2 + (isMinorCandidate (entry.candidate) ? 1 : 0);
        // A whole bar gives two values and a half bar one, so root 9 minor held for one bar
        // becomes 19, 19.
        const auto times = entry.bars > 0.75 ? 2 * (int) std::lround (entry.bars) : 1;

        for (int t = 0; t < times; ++t)
            signature.push_back (value);
    }

    return signature;
}

// The shorter signature is wrapped along the longer one at each of its rotations, so a 4-bar loop
// can match an 8-bar one. With 16 places, 4 mismatches stay within the limit of 4.8 and 5 do not.
bool duplicatesLoop (const std::vector<int>& a, const std::vector<int>& b)
{
    const auto& longer = a.size() >= b.size() ? a : b;
    const auto& shorter = a.size() >= b.size() ? b : a;
    const auto big = longer.size();
    const auto small = shorter.size();

    if (small == 0)
        return big == 0;

    size_t match = 0;
    for (size_t h = 0; h < small; ++h)
    {
        size_t same = 0;
        for (size_t k = 0; k < big; ++k)
            if (longer[k] == shorter[(k + h) % small])
                ++same;

        match = std::max (match, same);
    }

    return (double) (big - match) <= 0.3 * (double) big;
}

std::string loopTrace (const std::vector<HalfBar>& halfBars, const std::vector<Loop>& loops)
{
    std::string text;
    char buffer[128];

    for (size_t i = 0; i < halfBars.size(); ++i)
    {
        const char* separator = (i % 32 == 0) ? "\n" : (i % 8 == 0 ? " |" : " ");
        const auto candidate = halfBars[i].candidate;
        std::snprintf (buffer, sizeof (buffer), "%s%s%s", separator, theory::noteNames[0][candidateRoot (candidate)],
                       isMinorCandidate (candidate) ? "m" : "");
        text += buffer;
    }

    text += "\n";

    for (const auto& loop : loops)
    {
        std::snprintf (buffer, sizeof (buffer), "loop %d bars from bar %d, covers %.2f\n", loop.bars, loop.fromBar,
                       loop.covers);
        text += buffer;
    }

    return text;
}

RepeatedParts searchRepeatedParts (const BarGrid& grid, bool tempoHinted, bool keyFromName, int key, int mode,
                                   std::span<const double> keyScores)
{
    RepeatedParts result;
    result.key = key;
    result.mode = mode;

    const int barCount = grid.barCount();
    std::vector<bool> used ((size_t) barCount, false);
    PartSearchContext context { grid.halfBars, used };

    Loop first;
    if (findRepeatedParts (context, firstThreshold, first))
    {
        result.loops.push_back (std::move (first));

        // A duplicate uses up a search, but its bars are now marked, so the next search has to
        // look elsewhere.
        for (int search = 0; search < maxFurtherSearches; ++search)
        {
            if ((int) result.loops.size() >= maxLoops || tempoHinted || barCount < minBarsForFurtherParts)
                break;

            Loop next;
            if (! findRepeatedParts (context, furtherThreshold, next))
                break;

            const auto signature = loopSignature (next);
            const bool duplicate = std::any_of (result.loops.begin(), result.loops.end(), [&] (const Loop& listed)
                                                { return duplicatesLoop (loopSignature (listed), signature); });

            if (! duplicate)
                result.loops.push_back (std::move (next));
        }
    }

    // A variable set to an empty value prints too. The fallback is built afterwards, so it does
    // not appear in the trace.
    if (std::getenv ("QV_AC_LOOP") != nullptr)
    {
        const auto text = loopTrace (grid.halfBars, result.loops);
        std::fputs (text.c_str(), stderr);
    }

    if (result.loops.empty())
    {
        Loop fallback;
        double sum = 0.0;

        for (const auto& entry : grid.entries)
        {
            // The sum is tested before an entry is added, so the last one may overshoot: 15.5 bars
            // plus a 1-bar entry gives 16.5. The small margin absorbs rounding in the sum.
            if (sum >= 16.0 - 1.0e-9)
                break;

            fallback.entries.push_back (entry);
            sum += entry.bars;
        }

        result.loops.push_back (std::move (fallback));
        result.fallback = true;
        return result;
    }

    const auto& firstLoop = result.loops.front();
    result.loopBars = firstLoop.bars;
    result.loopCoverage = firstLoop.covers;

    if (! keyFromName)
    {
        double total = 0.0;
        for (const auto& entry : firstLoop.entries)
            total += entry.bars;

        double bestValue = -1.0e30;

        for (int w = 0; w < 24; ++w)
        {
            const int tonic = w % 12;
            const int wantedQuality = w < 12 ? 0 : 1;
            double s = 0.0;

            for (const auto& entry : firstLoop.entries)
                if (candidateRoot (entry.candidate) == tonic
                    && chordTemplates()[(size_t) candidateTemplate (entry.candidate)].quality == wantedQuality)
                    s += entry.bars;

            const double estimate = w < (int) keyScores.size() ? keyScores[(size_t) w] : 0.0;
            // The tonic chord's share of the loop counts double: 2 of 4 bars add 1.0 to that key's
            // estimate. On a tie the lower w stays, so mode 0 wins over mode 1.
            const double value = (total > 0.0 ? 2.0 * s / total : 0.0) + estimate;

            if (value > bestValue)
            {
                bestValue = value;
                result.key = tonic;
                result.mode = w < 12 ? 0 : 1;
            }
        }
    }

    return result;
}

} // namespace audiochords
