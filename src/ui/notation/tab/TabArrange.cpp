/*
 * Assigns strings and frets by a shortest-path search over time. Notes are sorted, folded into
 * range and grouped by onset; each group gets its possible fingerings from detail::candidates,
 * losing notes until at least one exists. A forward pass then finds, for each fingering, the
 * cheapest way to reach it from the group before, counting hand movement and ringing notes that
 * would be cut. A backward pass follows the stored predecessors and the list is rebuilt from the
 * chosen fingerings.
 */
#include "TabArrange.h"

#include "TabCandidates.h"

#include <algorithm>
#include <cmath>

namespace guitartab
{
    namespace
    {
        // Notes sharing one onset. Entry k of a candidate's strings belongs to notes[k], so the
        // candidates must be computed again whenever a note is removed.
        struct Group
        {
            std::vector<TabNote> notes;
            std::vector<detail::Cand> cands;
        };

        std::vector<int> pitchesOf (const std::vector<TabNote>& notes)
        {
            std::vector<int> pitches;
            pitches.reserve (notes.size());

            for (const auto& n : notes)
                pitches.push_back (n.pitch);

            return pitches;
        }

        // Which note of an unplayable group goes first: the lowest score, the first on ties.
        size_t leastImportant (const std::vector<TabNote>& notes)
        {
            size_t best = 0;
            int bestScore = 0;

            for (size_t i = 0; i < notes.size(); ++i)
            {
                // The part outweighs the other terms: chord notes score -30 to 20, bass 70 to 120,
                // melody 170 to 220. The outer notes gain 20 and a note doubled at the octave
                // loses 30. For chord notes 48, 55, 60 the scores are -10, 0, -10, so 48 goes
                // first.
                int score = 100 * notes[i].part;

                if (i == 0 || i + 1 == notes.size())
                    score += 20;

                for (size_t j = 0; j < notes.size(); ++j)
                {
                    if (j != i && (notes[j].pitch - notes[i].pitch) % 12 == 0)
                    {
                        score -= 30;
                        break;
                    }
                }

                if (i == 0 || score < bestScore)
                {
                    best = i;
                    bestScore = score;
                }
            }

            return best;
        }

        std::vector<Group> makeGroups (const std::vector<TabNote>& notes)
        {
            std::vector<Group> groups;

            for (const auto& note : notes)
            {
                // Looking only at the last group is enough because the notes arrive sorted by
                // start.
                if (groups.empty() || groups.back().notes.front().start != note.start)
                {
                    groups.push_back ({});
                    groups.back().notes.push_back (note);
                    continue;
                }

                // A pitch is kept once per onset: the higher part wins, then the longer note. It
                // is replaced in place, so the order of the group does not change.
                auto& members = groups.back().notes;
                auto same = std::find_if (members.begin(), members.end(),
                                          [&] (const TabNote& m) { return m.pitch == note.pitch; });

                if (same == members.end())
                    members.push_back (note);
                else if (note.part > same->part || (note.part == same->part && note.end > same->end))
                    *same = note;
            }

            return groups;
        }

        // The best known way to reach one candidate: its total cost, the index of the candidate
        // before it, and the hand position on arrival, where -1 means that only open strings have
        // been played so far.
        struct PathState
        {
            float cost = 1.0e9f;
            int pred = 0;
            float hand = -1.0f;
        };
    }

    int foldIntoGuitarRange (int pitch) noexcept
    {
        // For example 28 becomes 40 and 88 becomes 76. The range is wider than an octave, so a
        // pitch raised by the first loop never needs lowering by the second.
        while (pitch < 40)
            pitch += 12;

        while (pitch > 76)
            pitch -= 12;

        return pitch;
    }

    void arrange (std::vector<TabNote>& notes)
    {
        std::stable_sort (notes.begin(), notes.end(), [] (const TabNote& a, const TabNote& b)
        {
            return a.start != b.start ? a.start < b.start : a.pitch < b.pitch;
        });

        // Folding comes before grouping so that simultaneous notes landing on the same pitch, such
        // as 28 and 40, are merged by makeGroups.
        for (auto& n : notes)
            n.pitch = foldIntoGuitarRange (n.pitch);

        auto groups = makeGroups (notes);

        for (auto& g : groups)
        {
            // Drops one note per round and tries again. It ends because the group shrinks each
            // time and a single note is not reduced further. More than six notes cannot fit six
            // strings, so no candidates are asked for.
            for (;;)
            {
                g.cands = g.notes.size() <= 6 ? detail::candidates (pitchesOf (g.notes))
                                              : std::vector<detail::Cand> {};

                if (! g.cands.empty() || g.notes.size() < 2)
                    break;

                g.notes.erase (g.notes.begin() + (std::ptrdiff_t) leastImportant (g.notes));
            }
        }

        // The search below indexes candidates without checking, so each group that stays must have
        // at least one.
        groups.erase (std::remove_if (groups.begin(), groups.end(), [] (const Group& g) { return g.cands.empty(); }),
                      groups.end());

        // The groups hold copies, so the list can be emptied here and refilled at the end.
        notes.clear();

        if (groups.empty())
            return;

        std::vector<std::vector<PathState>> states (groups.size());

        states[0].resize (groups[0].cands.size());

        for (size_t c = 0; c < groups[0].cands.size(); ++c)
            states[0][c] = { groups[0].cands[c].cost, 0, groups[0].cands[c].centre };

        struct Ringing
        {
            int string;
            const TabNote* note;
        };

        // Reused for each pair to save allocations. Its pointers refer to notes inside groups,
        // which must not change from here on.
        std::vector<Ringing> ringing;

        for (size_t gi = 1; gi < groups.size(); ++gi)
        {
            const auto& group = groups[gi];
            const auto& prevGroup = groups[gi - 1];
            states[gi].assign (group.cands.size(), {});

            for (size_t ci = 0; ci < group.cands.size(); ++ci)
            {
                const auto& c = group.cands[ci];
                auto& best = states[gi][ci];
                float bestCost = 1.0e9f;

                for (size_t pi = 0; pi < prevGroup.cands.size(); ++pi)
                {
                    // Ringing notes depend on the whole path behind this candidate, yet only one
                    // path per candidate is kept, so the result is the best of the kept paths and
                    // not certain to be the best of all.
                    const auto& pState = states[gi - 1][pi];
                    // 99 and -1 mark an empty span, so the first stopped fret added replaces both.
                    int spanLo = c.centre >= 0.0f ? c.lowFret : 99;
                    int spanHi = c.centre >= 0.0f ? c.highFret : -1;
                    float cost = pState.cost + c.cost;

                    // Follow this path back over the last eight groups, the latest ringing note of each string.
                    ringing.clear();
                    size_t back = gi - 1;
                    size_t cand = pi;

                    for (int depth = 0; depth < 8; ++depth)
                    {
                        const auto& g = groups[back];
                        const auto& strings = g.cands[cand].strings;

                        for (size_t k = 0; k < g.notes.size(); ++k)
                        {
                            // A note ending exactly at this onset no longer rings.
                            if (g.notes[k].end <= group.notes.front().start)
                                continue;

                            const auto s = strings[k];

                            // The walk runs from newest to oldest, so the first note found on a
                            // string is the one still sounding there.
                            if (std::none_of (ringing.begin(), ringing.end(), [s] (const Ringing& r) { return r.string == s; }))
                                ringing.push_back ({ s, &g.notes[k] });
                        }

                        if (back == 0)
                            break;

                        cand = (size_t) states[back][cand].pred;
                        --back;
                    }

                    for (const auto& r : ringing)
                    {
                        const auto melody = r.note->part == 2;
                        const auto at = std::find (c.strings.begin(), c.strings.end(), r.string);

                        if (at == c.strings.end())
                        {
                            // The string is free, so the note can ring on if the hand still
                            // reaches it. With frets 5 to 7 in the new shape, a note held at fret
                            // 4 widens the span to 4 to 7, but one at fret 3 would need a span of
                            // 4 and is charged as cut off. An open string needs no finger.
                            const auto f = r.note->pitch - standardTuning[(size_t) r.string];

                            if (f >= 1)
                            {
                                if (c.centre >= 0.0f && std::max (c.highFret, f) - std::min (c.lowFret, f) > 3)
                                {
                                    cost += melody ? 4.0f : 0.3f;
                                }
                                else
                                {
                                    spanLo = std::min (spanLo, f);
                                    spanHi = std::max (spanHi, f);
                                }
                            }
                        }
                        else
                        {
                            // The new shape reuses the string. Striking the same pitch again costs
                            // nothing; another pitch cuts the old note, which weighs most for the
                            // melody.
                            const auto k = (size_t) (at - c.strings.begin());

                            if (group.notes[k].pitch != r.note->pitch)
                                cost += melody ? 8.0f : 0.3f;
                        }
                    }

                    const float hand = spanHi >= 0 ? (float) (spanLo + spanHi) * 0.5f : -1.0f;

                    if (pState.hand >= 0.0f && hand >= 0.0f)
                    {
                        // Each fret of movement costs 0.5 and a jump over 4 frets adds 1.5: going
                        // from position 2 to 7 costs 2.5 + 1.5 = 4.
                        const auto d = std::abs (pState.hand - hand);
                        cost += 0.5f * d;

                        if (d > 4.0f)
                            cost += 1.5f;
                    }

                    // The strict comparison keeps the earlier predecessor on ties, which is the
                    // one with the lower cost of its own or an equal one.
                    if (cost < bestCost)
                    {
                        bestCost = cost;
                        best.pred = (int) pi;
                        best.cost = cost;
                        // A moment on open strings leaves the hand where it was, so the next
                        // stopped shape is measured from the last real position.
                        best.hand = hand >= 0.0f ? hand : pState.hand;
                    }
                }
            }
        }

        std::vector<size_t> chosen (groups.size());
        const auto& last = states.back();
        size_t pick = 0;

        for (size_t c = 1; c < last.size(); ++c)
            if (last[c].cost < last[pick].cost)
                pick = c;

        // The test-then-decrement form visits index 0 and stops without wrapping the unsigned
        // counter. The predecessor read for group 0 is not used.
        for (size_t gi = groups.size(); gi-- > 0;)
        {
            chosen[gi] = pick;
            pick = (size_t) states[gi][pick].pred;
        }

        for (size_t gi = 0; gi < groups.size(); ++gi)
        {
            const auto& strings = groups[gi].cands[chosen[gi]].strings;

            for (size_t k = 0; k < groups[gi].notes.size(); ++k)
            {
                auto n = groups[gi].notes[k];
                n.string = strings[k];
                n.fret = n.pitch - standardTuning[(size_t) n.string];
                notes.push_back (n);
            }
        }
    }
}
