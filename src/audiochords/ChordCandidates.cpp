/*
 * Defines the candidate chords and rates how well one beat's chroma fits each of them. A candidate
 * number packs root and template together, and the list order, candidateRoot and candidateTemplate
 * all depend on that packing. scoreChord looks up the shape through the list and adds up a treble,
 * a bass and a key term, the last one from the bit set that buildKeyMask prepares.
 */
#include "ChordCandidates.h"

#include <theory/theory.h>

#include <algorithm>
#include <cmath>

namespace audiochords
{

const std::vector<ChordTemplate>& chordTemplates()
{
    // Row positions are the template indices, so reordering rows renumbers the candidates, and the
    // row count must equal numTemplates. Weights below 1 let the major and minor triads win close
    // calls.
    static const std::vector<ChordTemplate> table {
        { 0, { 0, 4, 7 }, 1.0f },
        { 1, { 0, 3, 7 }, 1.0f },
        { 2, { 0, 3, 6 }, 0.88f },
        { 5, { 0, 5, 7 }, 0.86f },
        { 4, { 0, 2, 7 }, 0.85f },
    };
    return table;
}

std::vector<Candidate> buildCandidates()
{
    std::vector<Candidate> list;
    list.reserve (numCandidates);

    for (int root = 0; root < 12; ++root)
        for (int t = 0; t < numTemplates; ++t)
            list.push_back ({ root, t });

    return list;
}

int candidateRoot (int candidate) noexcept
{
    // Candidate 37 has root 37 / 5 = 7 and, in the function below, template 37 % 5 = 2.
    return std::clamp (candidate, 0, numCandidates - 1) / numTemplates;
}

int candidateTemplate (int candidate) noexcept
{
    return std::clamp (candidate, 0, numCandidates - 1) % numTemplates;
}

bool isMinorCandidate (int candidate) noexcept
{
    return chordTemplates()[(size_t) candidateTemplate (candidate)].quality == 1;
}

std::uint32_t buildKeyMask (int key, int mode) noexcept
{
    const auto& scale = theory::modes[mode == 0 ? 0 : 1].scale;
    std::uint32_t mask = 0;

    for (int s = 0; s < 7; ++s)
        mask |= 1u << (((key + scale[s]) % 12 + 12) % 12);

    return mask;
}

float scoreChord (const ScoreContext& context, int songBeat, int candidate) noexcept
{
    const auto& cand = context.candidates[(size_t) candidate];
    const auto& shape = chordTemplates()[(size_t) cand.templateIndex];

    std::array<float, 12> t {};
    for (auto i : shape.intervals)
        t[(size_t) ((cand.root + i) % 12)] = 1.0f;

    float s = 0.0f;

    if (songBeat >= 0 && songBeat < (int) context.treble.size())
    {
        const auto& q = context.treble[(size_t) songBeat];
        float dot = 0.0f, tt = 0.0f, qq = 0.0f;

        for (size_t p = 0; p < 12; ++p)
        {
            dot += t[p] * q[p];
            tt += t[p] * t[p];
            qq += q[p] * q[p];
        }

        // Cosine similarity, so loudness cancels out; a silent beat gives 0 instead of a division
        // by zero.
        const float c = (tt > 0.0f && qq > 0.0f) ? dot / std::sqrt (tt * qq) : 0.0f;
        s = c * shape.weight;
    }

    if (songBeat >= 0 && songBeat < (int) context.bass.size())
    {
        const auto& bass = context.bass[(size_t) songBeat];
        float m = 0.0f;

        for (auto v : bass)
            m = std::max (m, v);

        // Dividing by the beat's strongest bass value makes the term independent of level: a root
        // half as strong as the maximum adds 0.125.
        if (m > 0.0f)
            s = s + 0.25f * bass[(size_t) cand.root] / m;
    }

    bool inKey = true;
    for (auto i : shape.intervals)
        if ((context.keyMask & (1u << ((cand.root + i) % 12))) == 0)
            inKey = false;

    if (inKey)
        s = s + 0.05f;

    return s;
}

} // namespace audiochords
