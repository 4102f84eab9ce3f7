/*
 * Enumerates the ways to put one pitch on each string and rates them. The function generate builds
 * assignments by recursion, adding strings in rising order, and passes each complete one to
 * evaluate, which rejects shapes a hand cannot hold and prices the rest. The entry point sorts the
 * survivors by cost and remembers them under the pitch list, where the order of the pitches
 * matters.
 */
#include "TabCandidates.h"

#include <algorithm>
#include <map>

namespace guitartab::detail
{
    namespace
    {
        void evaluate (const std::vector<int>& pitches, const std::vector<int>& strings, std::vector<Cand>& out)
        {
            int stopped = 0, open = 0, lo = 99, hi = -1;

            for (size_t i = 0; i < pitches.size(); ++i)
            {
                const auto fret = pitches[i] - standardTuning[(size_t) strings[i]];

                if (fret == 0)
                {
                    ++open;
                }
                else
                {
                    ++stopped;
                    lo = std::min (lo, fret);
                    hi = std::max (hi, fret);
                }
            }

            // The stopped frets may differ by at most 3, so frets 5 to 8 pass and 5 to 9 do not;
            // open strings are not counted.
            if (stopped >= 1 && hi - lo > 3)
                return;

            // Five or more stopped notes need a barre. For frets 1 3 3 2 1 1, three notes lie at
            // fret 1, so 6 - 3 + 1 = 4 fingers are enough.
            if (stopped >= 5)
            {
                int atLowest = 0;

                for (size_t i = 0; i < pitches.size(); ++i)
                    if (pitches[i] - standardTuning[(size_t) strings[i]] == lo)
                        ++atLowest;

                // A barre covers every note at the lowest fret with one finger.
                if (stopped - atLowest + 1 > 4)
                    return;
            }

            Cand cand;
            cand.strings = strings;
            cand.lowFret = stopped >= 1 ? lo : 0;
            cand.highFret = stopped >= 1 ? hi : 0;
            cand.centre = stopped >= 1 ? (float) (lo + hi) * 0.5f : -1.0f;

            // Low positions, narrow shapes and open strings are cheaper. The shape 1 3 3 2 1 1
            // costs 0.12 + 0.3 * 2 = 0.72.
            float cost = 0.12f * (float) cand.lowFret + 0.3f * (float) (cand.highFret - cand.lowFret);
            cost -= 0.15f * (float) open;

            // Each string skipped between neighbours adds 0.25; the strings rise, so the term is
            // never negative.
            for (size_t i = 1; i < strings.size(); ++i)
                cost += 0.25f * (float) (strings[i] - strings[i - 1] - 1);

            // Frets above 12 cost extra: a highest fret of 14 adds 0.8.
            if (cand.highFret >= 13)
                cost += 0.4f * (float) (cand.highFret - 12);

            cand.cost = cost;
            out.push_back (std::move (cand));
        }

        void generate (const std::vector<int>& pitches, std::vector<int>& strings, std::vector<Cand>& out)
        {
            const auto n = (int) pitches.size();
            const auto i = (int) strings.size();

            if (i == n)
            {
                evaluate (pitches, strings, out);
                return;
            }

            const auto first = i == 0 ? 0 : strings.back() + 1;
            // Leaves a string for each pitch still to come: with three pitches the first may go no
            // higher than string 3, keeping 4 and 5 free.
            const auto last = 6 - (n - i);

            for (int s = first; s <= last; ++s)
            {
                const auto fret = pitches[(size_t) i] - standardTuning[(size_t) s];

                if (fret < 0 || fret > maxFret)
                    continue;

                strings.push_back (s);
                generate (pitches, strings, out);
                // Restores the shared list before the next string is tried.
                strings.pop_back();
            }
        }
    }

    std::vector<Cand> candidates (const std::vector<int>& pitches)
    {
        if (pitches.size() > 6)
            return {};

        if (pitches.empty())
            return { Cand {} };

        // Kept for the life of the process: a score asks for the same chords over and over.
        static std::map<std::vector<int>, std::vector<Cand>> memo;

        if (const auto found = memo.find (pitches); found != memo.end())
            return found->second;

        std::vector<Cand> out;
        std::vector<int> strings;
        strings.reserve (pitches.size());
        generate (pitches, strings, out);

        std::stable_sort (out.begin(), out.end(), [] (const Cand& a, const Cand& b) { return a.cost < b.cost; });
        // An empty result is stored too, so an unplayable chord is not searched again.
        return memo.emplace (pitches, std::move (out)).first->second;
    }
}
