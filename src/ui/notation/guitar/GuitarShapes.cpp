/*
 * Works out playable fret combinations on six strings for a chord, giving either one best shape or
 * a list of alternatives along the neck. A chord is first reduced to sets of pitch classes; each
 * window of neighbouring frets then offers options per string, a pruned recursion combines them,
 * and each complete combination is measured, checked against the rules and priced, the lowest
 * price winning. The single-shape route tries tables of ready shapes before this search, while the
 * variants route puts that single shape first in its list. Both public entry points keep their
 * results in static maps keyed by the chord.
 */
#include "GuitarShapes.h"
#include "ShapeTables.h"

#include <algorithm>
#include <bit>
#include <map>

namespace guitar
{
    namespace
    {
        // How the fret searches read a chord: which pitch classes may sound and which must.
        struct ToneRoles
        {
            // Bit mask with bit n set when pitch class n may sound. The tone fields below hold a
            // pitch class, or -1 when the chord has no such tone or does not demand it.
            unsigned allowed = 0;
            int root = 0;
            int bassPc = 0;
            bool hasBass = false;
            int tone1 = -1, tone2 = -1, tone3 = -1, tone4 = -1, top = -1;
            int count = 0;
        };

        ToneRoles toneRoles (const theory::Chord& chord)
        {
            ToneRoles roles;
            // The count comes from the caller, so it is clamped before it indexes the intervals.
            const int count = std::clamp (chord.count, 0, 7);
            const auto tone = [&] (int i) { return pitchClass (chord.root + chord.intervals[i]); };

            roles.count = count;
            roles.root = pitchClass (chord.root);
            roles.hasBass = chord.bass >= 0;
            roles.bassPc = roles.hasBass ? pitchClass (chord.bass) : roles.root;

            for (int i = 0; i < count; ++i)
                roles.allowed |= 1u << tone (i);

            // The first two of these fields differ in weight: tone1, tone3 and top must sound,
            // while tone2 and tone4 may be left out at a cost in the searches. A chord of three
            // tones therefore leaves tone3, tone4 and top at -1.
            if (count >= 2) roles.tone1 = tone (1);
            if (count >= 3) roles.tone2 = tone (2);
            if (count >= 4) roles.tone3 = tone (3);
            if (count >= 5) roles.tone4 = tone (4);
            if (count >= 6) roles.top = tone (count - 1);

            // The dominant eleventh leaves its third out: it clashes with the eleventh a ninth above.
            if (count >= 6 && chord.intervals[1] == 4 && chord.intervals[5] == 17)
            {
                // Clearing the bit keeps the tone out of the fret options, and the -1 keeps it
                // from being required. Both are needed: a required tone that no string may play
                // would reject every shape.
                roles.allowed &= ~(1u << roles.tone1);
                roles.tone1 = -1;
            }

            // A bass asked for is played even when it is the eleventh chord's left-out third: without it the
            // chord over its third would have no shape at all.
            if (roles.hasBass)
                roles.allowed |= 1u << roles.bassPc;

            return roles;
        }

        // The test for a negative pitch class comes first because shifting by a negative amount is
        // undefined. It also means that an absent tone counts neither as sounding nor as missing.
        bool sounds (unsigned pcs, int pc) { return pc >= 0 && (pcs & (1u << pc)) != 0; }
        bool missing (unsigned pcs, int pc) { return pc >= 0 && ! sounds (pcs, pc); }

        // The measures of one complete fret combination that the rules and costs read.
        struct Combination
        {
            int sounding = 0, lowest = -1, highest = -1, mutedBetween = 0;
            int stopped = 0, lowFret = 0, highFret = 0, atLow = 0, firstAtLow = -1, lastAtLow = -1;
            int open = 0, fingers = 0;
            bool barre = false;
            unsigned pcs = 0;
        };

        // Expects -1 for a muted string and 0 for an open one. Muted strings outside the lowest
        // and highest sounding strings are not counted as gaps. For 1 3 3 2 1 1 it finds six
        // stopped strings, three of them at the low fret 1 with no open or muted string between,
        // so a barre and 6 - 3 + 1 = 4 fingers.
        Combination measure (const int (&frets)[6])
        {
            Combination c;
            c.lowFret = 99;

            for (int s = 0; s < 6; ++s)
            {
                if (frets[s] < 0)
                    continue;

                ++c.sounding;
                c.pcs |= 1u << pitchClass (guitarTuning[s] + frets[s]);

                if (c.lowest < 0)
                    c.lowest = s;

                c.highest = s;

                if (frets[s] == 0)
                {
                    ++c.open;
                }
                else
                {
                    ++c.stopped;
                    c.lowFret = std::min (c.lowFret, frets[s]);
                    c.highFret = std::max (c.highFret, frets[s]);
                }
            }

            // With no sounding string, lowest and highest are both -1 and the loop runs from 0 to
            // -1, that is not at all.
            for (int s = std::max (c.lowest, 0); s <= c.highest; ++s)
                if (frets[s] < 0)
                    ++c.mutedBetween;

            if (c.stopped == 0)
            {
                // Replaces the starting value 99, which would otherwise reach the costs and the
                // base fret as if it were a real fret.
                c.lowFret = 0;
                c.fingers = 0;
                return c;
            }

            for (int s = 0; s < 6; ++s)
            {
                if (frets[s] == c.lowFret)
                {
                    if (c.firstAtLow < 0)
                        c.firstAtLow = s;

                    c.lastAtLow = s;
                    ++c.atLow;
                }
            }

            c.barre = c.atLow >= 2;

            // A finger laid across the strings would also press those in between, so one open or
            // muted string inside the range rules the barre out. Higher frets in between are fine,
            // as in 2 3 2.
            for (int s = c.firstAtLow + 1; s < c.lastAtLow && c.barre; ++s)
                c.barre = frets[s] >= 1;

            // The barre stops all strings at the low fret with one finger; each other stopped
            // string takes a finger of its own.
            c.fingers = c.barre ? c.stopped - c.atLow + 1 : c.stopped;
            return c;
        }

        // Rules shared by both searches; the variants search lets the bass sit one string higher and an open
        // string sound with a fret one higher.
        bool passes (const Combination& c, const int (&frets)[6], const ToneRoles& roles, int maxLowest, int maxOpenFret)
        {
            // This must stay ahead of the bass test, which indexes the tuning with the lowest
            // string and would read at -1 for an all-muted combination.
            if (c.sounding < 3)
                return false;

            if (c.lowest > maxLowest || pitchClass (guitarTuning[c.lowest] + frets[c.lowest]) != roles.bassPc)
                return false;

            if (c.mutedBetween > 1 || c.fingers > 4)
                return false;

            // A difference of 3 lets a hand cover four frets, such as 5 to 8. Open strings take no
            // part, since the low fret is taken from stopped strings only.
            if (c.stopped > 0 && c.highFret - c.lowFret > 3)
                return false;

            if (c.highFret > maxOpenFret && c.open > 0)
                return false;

            // With a bass given, the root may be absent, because the bass test above has already
            // fixed the lowest note. The tones tone2 and tone4 are not tested here; the costs deal
            // with them.
            if ((! roles.hasBass && missing (c.pcs, roles.root))
                || missing (c.pcs, roles.tone1) || missing (c.pcs, roles.tone3) || missing (c.pcs, roles.top))
                return false;

            return true;
        }

        // The fret options of each string in window w, in the order that decides ties: muted, open, then the
        // window's frets ascending.
        struct WindowOptions
        {
            // Six slots are enough: muted, open and at most four frets. Window 2 can fill them all
            // with -1, 0, 2, 3, 4 and 5, so a wider window would need a larger array.
            int values[6][6] {};
            int count[6] {};
        };

        WindowOptions windowOptions (int w, unsigned allowed)
        {
            WindowOptions options;
            // Fret 0 is added separately as the open string, so window 0 covers frets 1 to 3 and
            // window 1 covers 1 to 4.
            const int lo = std::max (w, 1), hi = w + 3;

            for (int s = 0; s < 6; ++s)
            {
                auto& n = options.count[s];
                options.values[s][n++] = -1;

                // Open strings are offered only in windows 0 to 2; from window 3 on each sounding
                // string is stopped.
                if (w <= 2 && (allowed & (1u << pitchClass (guitarTuning[s]))) != 0)
                    options.values[s][n++] = 0;

                for (int f = lo; f <= hi; ++f)
                    if ((allowed & (1u << pitchClass (guitarTuning[s] + f))) != 0)
                        options.values[s][n++] = f;
            }

            return options;
        }

        // The pitch classes that must sound whatever else the shape holds.
        unsigned requiredTones (const ToneRoles& roles)
        {
            // Must agree with the last rule in passes: a tone demanded here but not there would
            // make the recursion drop shapes that the rules accept.
            unsigned mask = roles.hasBass ? 0u : 1u << roles.root;

            for (int pc : { roles.tone1, roles.tone3, roles.top })
                if (pc >= 0)
                    mask |= 1u << pc;

            return mask;
        }

        // Visits the combinations in the order that decides ties, string 0 in the outermost loop and string 5 in
        // the innermost, leaving out only branches that the rules reject whatever the higher strings do: too few
        // strings left to sound three, no bass on the lowest strings, two gaps inside the shape, a required tone
        // that the strings left cannot add, an open string beside a fret too high for it.
        template <typename Visit>
        void forEachCombination (const WindowOptions& options, const ToneRoles& roles, int maxLowest, int maxOpenFret,
                                 Visit&& visit)
        {
            const unsigned required = requiredTones (roles);
            unsigned reachable[7] {};

            // Built from the top string down, so that entry s holds each pitch class that strings
            // s to 5 can still add. Entry 6 stays 0, as no string is left by then.
            for (int s = 5; s >= 0; --s)
            {
                reachable[s] = reachable[s + 1];

                for (int k = 0; k < options.count[s]; ++k)
                    if (options.values[s][k] >= 0)
                        reachable[s] |= 1u << pitchClass (guitarTuning[s] + options.values[s][k]);
            }

            // One array serves the whole recursion. Each level writes its own string before going
            // deeper, so it is complete when visited, but a visitor must copy it to keep it.
            int frets[6];

            struct Path
            {
                // Muted strings after a sounding one wait in pending and become gaps only when a
                // higher string sounds, so muted strings at the top end cost nothing.
                int sounding, lowest, gaps, pending, open, highFret;
                unsigned pcs;
            };

            // The lambda receives itself as an argument because it cannot name itself inside its
            // own body.
            const auto step = [&] (const auto& self, int s, const Path& path) -> void
            {
                if (path.open > 0 && path.highFret > maxOpenFret)
                    return;

                const unsigned stillMissing = required & ~path.pcs;

                // Each string adds at most one pitch class, so three missing tones with two
                // strings left end the branch. At s == 6 the same test lets through only
                // combinations that hold all required tones.
                if ((stillMissing & ~reachable[s]) != 0 || std::popcount (stillMissing) > 6 - s)
                    return;

                if (s == 6)
                {
                    if (path.sounding >= 3)
                        visit (frets);

                    return;
                }

                if (path.sounding + (6 - s) < 3)
                    return;

                for (int k = 0; k < options.count[s]; ++k)
                {
                    const int f = options.values[s][k];
                    frets[s] = f;

                    if (f < 0)
                    {
                        // Muting this string too would push the bass above the highest string
                        // allowed for it. With maxLowest 2, strings 0 and 1 may be muted at the
                        // start, but string 2 must then sound.
                        if (path.lowest < 0 && s >= maxLowest)
                            continue;

                        auto next = path;
                        next.pending = path.lowest >= 0 ? path.pending + 1 : 0;
                        self (self, s + 1, next);
                        continue;
                    }

                    const int pc = pitchClass (guitarTuning[s] + f);
                    auto next = path;

                    if (path.lowest < 0)
                    {
                        // The first sounding string carries the bass, so no other pitch class may
                        // start the shape.
                        if (pc != roles.bassPc)
                            continue;

                        next.lowest = s;
                    }
                    else if (path.gaps + path.pending > 1)
                    {
                        continue;
                    }

                    next.gaps = path.lowest < 0 ? 0 : path.gaps + path.pending;
                    next.pending = 0;
                    next.sounding = path.sounding + 1;
                    next.pcs = path.pcs | (1u << pc);
                    next.open = path.open + (f == 0 ? 1 : 0);
                    next.highFret = std::max (path.highFret, f);
                    self (self, s + 1, next);
                }
            };

            step (step, 0, Path { 0, -1, 0, 0, 0, 0, 0u });
        }

        // Windows overlap, so a shape can turn up more than once; only a strictly lower cost
        // replaces the best, which leaves ties with the first one found. The shape stays marked as
        // not found if nothing passes.
        Shape fretSearch (const theory::Chord& chord)
        {
            const auto roles = toneRoles (chord);
            float bestCost = 1e9f;
            auto best = notFoundShape (6);

            for (int w = 0; w <= 10; ++w)
            {
                // The limits 2 and 3 must match those given to passes. The recursion does not
                // check finger count or fret span, so passes is still needed for each combination.
                forEachCombination (windowOptions (w, roles.allowed), roles, 2, 3, [&] (const int (&frets)[6])
                {
                    const auto c = measure (frets);

                    if (! passes (c, frets, roles, 2, 3))
                        return;

                    const bool anyStopped = c.stopped > 0;
                    // Lower is better. For -1 3 2 0 1 0 with all tones present: 0.8 for starting
                    // on string 1, 0.35 for low fret 1, 0.5 for a span of 2, 0.45 for three
                    // fingers and -0.7 for two open strings, 1.4 in all.
                    float cost = 2.5f * (float) c.mutedBetween;
                    cost += 0.8f * (float) c.lowest;
                    cost += 0.9f * (float) (5 - c.highest);
                    cost += anyStopped ? 0.35f * (float) c.lowFret : 0.0f;
                    cost += anyStopped ? 0.25f * (float) (c.highFret - c.lowFret) : 0.0f;
                    cost += 0.15f * (float) c.fingers;
                    cost -= 0.35f * (float) c.open;

                    if (missing (c.pcs, roles.tone2))
                        cost += 0.6f;

                    // In a chord of up to five tones this is the last tone, so leaving it out
                    // costs much more than in a larger chord, where the top tone is already
                    // required.
                    if (missing (c.pcs, roles.tone4))
                        cost += roles.count <= 5 ? 2.0f : 0.5f;

                    if (c.barre)
                        cost += 0.8f;

                    if (! (cost < bestCost))
                        return;

                    bestCost = cost;
                    best = notFoundShape (6);
                    std::copy (std::begin (frets), std::end (frets), best.frets);
                    best.found = true;
                    // Shapes that stay below fret 5 are drawn from fret 1; a shape on frets 5 to 7
                    // starts at 5.
                    best.baseFret = (! anyStopped || c.highFret < 5) ? 1 : c.lowFret;
                    best.barreFret = c.barre ? c.lowFret : 0;
                    best.barreFrom = c.firstAtLow;
                    best.barreTo = c.lastAtLow;
                });
            }

            return best;
        }

        // Slides each table row of this quality to the chord's root and keeps the one with the
        // smallest shift, the earlier row on a tie. Returns false and leaves the shape untouched
        // when no row fits.
        bool movableShape (const theory::Chord& chord, int quality, Shape& shape)
        {
            const MovableShape* kept = nullptr;
            int keptShift = 99;

            for (const auto& row : movableShapes)
            {
                if (row.quality != quality)
                    continue;

                int shift = pitchClass (chord.root - movableReference (row.form));
                int lowest = 0;

                for (int f : row.frets)
                    if (f != mutedString)
                        lowest = std::min (lowest, f);

                // Row frets are relative and may be negative, so the lowest one must land on fret
                // 1 or above; otherwise the form moves up an octave. With lowest -1, a shift of 0
                // becomes 12 and is kept, while a shift of 1 becomes 13 and fails the range test
                // below.
                if (lowest + shift <= 0)
                    shift += 12;

                if (shift >= 1 && shift <= 12 && shift < keptShift)
                {
                    kept = &row;
                    keptShift = shift;
                }
            }

            if (kept == nullptr)
                return false;

            int frets[6];

            for (int s = 0; s < 6; ++s)
                frets[s] = kept->frets[s] == mutedString ? -1 : kept->frets[s] + keptShift;

            shape = shapeFromFrets (frets);
            return true;
        }

        struct Candidate
        {
            float cost;
            Shape shape;
            int position;
        };

        // The lowest stopped fret, or 0 for a shape with only open and muted strings, which puts
        // such shapes first in the sort.
        int positionOf (const Shape& shape)
        {
            int lowest = 99;

            for (int f : shape.frets)
                if (f >= 1 && f <= 98)
                    lowest = std::min (lowest, f);

            return lowest == 99 ? 0 : lowest;
        }
    }

    Shape searchShape (const theory::Chord& chord)
    {
        const int quality = recogniseQuality (chord);

        // The table lookups compare only root and quality, so a chord over a different bass must
        // go to the fret search, which puts the bass on the lowest string.
        if (quality >= 0 && (chord.bass < 0 || pitchClass (chord.bass) == pitchClass (chord.root)))
        {
            for (const auto& row : openShapes)
                if (row.root == pitchClass (chord.root) && row.quality == quality)
                    return shapeFromFrets (row.frets);

            Shape shape;

            if (movableShape (chord, quality, shape))
                return shape;
        }

        return fretSearch (chord);
    }

    std::vector<Shape> searchVariants (const theory::Chord& chord, const Shape& best)
    {
        std::vector<Shape> result;

        if (chord.count <= 0)
            return result;

        const auto roles = toneRoles (chord);
        std::vector<Candidate> candidates;

        // Each window contributes at most one plain shape and one barre shape, which spreads the
        // candidates along the neck instead of filling the list from one position.
        for (int w = 0; w <= 12; ++w)
        {
            float plainCost = 1e9f, barreCost = 1e9f;
            Shape plain, barre;
            bool havePlain = false, haveBarre = false;

            forEachCombination (windowOptions (w, roles.allowed), roles, 3, 4, [&] (const int (&frets)[6])
            {
                const auto c = measure (frets);

                if (! passes (c, frets, roles, 3, 4))
                    return;

                // Each window from fret 1 up offers only shapes that start at its own first fret.
                if (c.stopped > 0 && w >= 1 && c.lowFret != w)
                    return;

                const bool anyStopped = c.stopped > 0;
                // These weights differ from those in fretSearch, so costs from the two are not
                // comparable. The low fret is not charged, so the cost limit further down does not
                // favour low positions.
                float cost = 2.5f * (float) c.mutedBetween;
                cost += 0.5f * (float) c.lowest;
                cost += 0.6f * (float) (5 - c.highest);
                cost += anyStopped ? 0.25f * (float) (c.highFret - c.lowFret) : 0.0f;
                cost += 0.15f * (float) c.fingers;
                cost -= 0.3f * (float) c.open;

                if (missing (c.pcs, roles.tone2))
                    cost += 0.6f;

                if (c.sounding < 4)
                    cost += 0.8f;

                // Only a barre reaching across at least three strings counts as one here. Two
                // neighbouring strings at the low fret compete as a plain shape, whose barre mark
                // is then cleared.
                if (c.barre && c.lastAtLow - c.firstAtLow >= 2)
                {
                    if (cost < barreCost)
                    {
                        barreCost = cost;
                        barre = shapeFromFrets (frets);
                        haveBarre = true;
                    }
                }
                else if (cost < plainCost)
                {
                    plainCost = cost;
                    plain = shapeFromFrets (frets);
                    plain.barreFret = 0;
                    havePlain = true;
                }
            });

            if (havePlain)
                candidates.push_back ({ plainCost, plain, positionOf (plain) });

            if (haveBarre)
                candidates.push_back ({ barreCost, barre, positionOf (barre) });
        }

        // Goes in before the candidates, so it leads the list whatever its position, counts
        // towards the limit of ten and blocks its own duplicate.
        if (best.found)
            result.push_back (best);

        // Orders by position up the neck and then by cost; stability keeps the window order, plain
        // before barre, for equal entries.
        std::stable_sort (candidates.begin(), candidates.end(), [] (const Candidate& a, const Candidate& b)
        {
            if (a.position != b.position)
                return a.position < b.position;

            return a.cost < b.cost;
        });

        for (const auto& candidate : candidates)
        {
            if (result.size() >= 10)
                break;

            if (candidate.cost > 6.0f)
                continue;

            // The same frets can come from several windows: a shape starting at fret 1 may win in
            // both window 0 and window 1, and an all-open one in windows 0 to 2.
            const bool duplicate = std::any_of (result.begin(), result.end(), [&] (const Shape& s)
            {
                return sameFrets (s, candidate.shape);
            });

            if (! duplicate)
                result.push_back (candidate.shape);
        }

        return result;
    }

    Shape find (const theory::Chord& chord)
    {
        // The map is never emptied and has no lock, so calls must stay on one thread. A shape that
        // was not found is stored too, which saves repeating a fruitless search.
        static std::map<std::string, Shape> memo;
        auto key = chordKey (chord);

        if (auto it = memo.find (key); it != memo.end())
            return it->second;

        return memo.emplace (std::move (key), searchShape (chord)).first->second;
    }

    std::vector<Shape> variants (const theory::Chord& chord)
    {
        static std::map<std::string, std::vector<Shape>> memo;
        auto key = chordKey (chord);

        if (auto it = memo.find (key); it != memo.end())
            return it->second;

        // Takes the leading shape from find, so the first variant agrees with what find returns
        // and that search is not run twice.
        return memo.emplace (std::move (key), searchVariants (chord, find (chord))).first->second;
    }
}
