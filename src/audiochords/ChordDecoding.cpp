/*
 * Picks one chord candidate per beat by dynamic programming and estimates where the bars begin.
 * decodeChords runs the decoder up to three times: the flat path supplies the phase, the phase
 * shapes the penalty of the second run, and the chords used most in that second path limit the
 * third. The phase is estimated once and stays fixed for the later runs.
 */
#include "ChordDecoding.h"

#include "Rounding.h"

#include <algorithm>
#include <numeric>

namespace audiochords
{

ChangePenalty flatPenalty()
{
    return [] (int) { return 0.12f; };
}

ChangePenalty metricPenalty (int phase)
{
    return [phase] (int j)
    {
        // The unsigned mask also wraps beats before the phase: j = 1 with phase 3 gives -2, which
        // masks to 2, the middle of a bar.
        const auto d = (unsigned) (j - phase) & 3u;
        return d == 0 ? 0.02f : (d == 2 ? 0.4f : 1.0f);
    };
}

std::vector<int> viterbiDecode (const DecodeContext& context, const ChangePenalty& penalty)
{
    const int n = context.n;
    const int k = std::clamp (context.candidateCount, 0, numCandidates);

    if (n <= 0 || k == 0)
        return {};

    const auto emission = [&] (int j, int c)
    {
        // The large negative score keeps barred candidates off the path while all sums stay
        // finite.
        return context.allowed.test ((size_t) c) ? scoreChord (context.score, context.first + j, c) : -1000.0f;
    };

    std::vector<float> delta ((size_t) n * (size_t) k);
    std::vector<int> back ((size_t) n * (size_t) k, 0);
    const auto at = [k] (int j, int c) { return (size_t) j * (size_t) k + (size_t) c; };

    for (int c = 0; c < k; ++c)
        delta[at (0, c)] = emission (0, c);

    for (int j = 1; j < n; ++j)
    {
        // The change cost does not depend on which chords are involved, so the single best
        // predecessor m serves every candidate and a beat takes time linear in k. The strict
        // comparison leaves ties with the lowest number.
        int m = 0;
        for (int c = 1; c < k; ++c)
            if (delta[at (j - 1, c)] > delta[at (j - 1, m)])
                m = c;

        const float cost = penalty (j);
        const float change = delta[at (j - 1, m)] - cost;

        for (int c = 0; c < k; ++c)
        {
            const float stay = delta[at (j - 1, c)];
            const bool stays = stay >= change;
            delta[at (j, c)] = (stays ? stay : change) + emission (j, c);
            back[at (j, c)] = stays ? c : m;
        }
    }

    std::vector<int> path ((size_t) n);
    int last = 0;
    for (int c = 1; c < k; ++c)
        if (delta[at (n - 1, c)] > delta[at (n - 1, last)])
            last = c;

    // Back pointers are known only from later beats to earlier ones, so the path is filled from
    // its end.
    path[(size_t) n - 1] = last;
    for (int j = n - 1; j >= 1; --j)
        path[(size_t) j - 1] = back[at (j, path[(size_t) j])];

    return path;
}

int estimateDownbeatPhase (const std::vector<int>& path, int first, const std::vector<double>& beatTimes,
                           bool tempoKnown, double tempo)
{
    // Indexed by the distance from the downbeat. Changes at beats 4 and 8 give phase 0 a score of
    // 4, phase 2 a score of 2 and phases 1 and 3 nothing.
    static constexpr int changeWeight[4] = { 2, 0, 1, 0 };
    int best = 0;
    int bestScore = 0;

    for (int p = 0; p < 4; ++p)
    {
        int score = 0;

        for (size_t i = 1; i < path.size(); ++i)
            if (path[i] != path[i - 1])
                score += changeWeight[(unsigned) ((int) i - p) & 3u];

        const auto beat = first + p;
        if (tempoKnown && tempo > 0.0 && beat >= 0 && beat < (int) beatTimes.size())
        {
            // At tempo 120 a beat at 4.0 s is grid beat 8, a multiple of 4, so the phase gains 1.
            // That is half of what one chord change on the downbeat brings.
            const auto gridBeat = roundHalfEven (tempo * beatTimes[(size_t) beat] / 60.0);
            if (gridBeat % 4 == 0)
                score += 1;
        }

        // Phase 0 seeds the result, and a later phase must score strictly more to replace it.
        if (p == 0 || score > bestScore)
        {
            best = p;
            bestScore = score;
        }
    }

    return best;
}

std::vector<int> restrictVocabulary (const std::vector<int>& path)
{
    const auto n = (int) path.size();
    std::array<int, numCandidates> count {};

    for (auto c : path)
        if (c >= 0 && c < numCandidates)
            ++count[(size_t) c];

    std::array<int, numCandidates> order {};
    std::iota (order.begin(), order.end(), 0);
    std::sort (order.begin(), order.end(), [&] (int a, int b) { return count[(size_t) a] > count[(size_t) b]; });

    if (count[(size_t) order[0]] == 0)
        return {};

    const float u = 0.75f * (float) n;
    const double v = 0.04 * (double) n;

    std::vector<int> taken;
    int sum = 0;

    for (size_t i = 0; i < 8; ++i)
    {
        const auto c = count[(size_t) order[i]];
        // For 100 beats u is 75 and v is 4. Counts of 50, 30, 5 and 3 keep the first three: 50 is
        // still below 75, 5 passes through v, and 3 fails both tests.
        if (c < 1 || ! ((float) sum < u || (double) c >= v))
            break;

        taken.push_back (order[i]);
        sum += c;
    }

    // A single chord, or eight chords that cover less than three quarters of the beats, gives no
    // usable restriction.
    if (taken.size() < 2 || (float) sum < u)
        return {};

    return taken;
}

ChordDecoding decodeChords (const ScoreContext& score, int first, int n, const std::vector<double>& beatTimes,
                            bool tempoKnown, double tempo)
{
    ChordDecoding result;
    AllowedSet allowed;
    allowed.set();

    // The context refers to the allowed set instead of copying it, so the bits changed further
    // down take effect in the last run.
    const DecodeContext context { allowed, score, std::max (0, n), numCandidates, first };

    result.path = viterbiDecode (context, flatPenalty());
    result.phase = estimateDownbeatPhase (result.path, first, beatTimes, tempoKnown, tempo);

    // Short inputs keep the flat path, yet still report the estimated phase.
    if (n < 8)
        return result;

    result.path = viterbiDecode (context, metricPenalty (result.phase));

    const auto taken = restrictVocabulary (result.path);
    if (taken.empty())
        return result;

    allowed.reset();
    for (auto c : taken)
        allowed.set ((size_t) c);

    result.path = viterbiDecode (context, metricPenalty (result.phase));
    result.chordVocabulary = (int) taken.size();
    return result;
}

} // namespace audiochords
