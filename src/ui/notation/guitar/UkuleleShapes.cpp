/*
 * Finds four-string fingerings for a chord. A hand-made table is tried first; failing that,
 * windows of neighbouring frets are slid up the neck, each combination of chord tones in a window
 * is checked and priced, and the cheapest is turned into a Shape. The variants use the same window
 * search but keep one result per position. The two public lookups hold their results in static
 * maps without a lock, so they must stay on one thread.
 */
#include "UkuleleShapes.h"
#include "ShapeTables.h"

#include <algorithm>
#include <map>

namespace guitar
{
    namespace
    {
        // The chord's pitch classes by interval position. Bit n of allowed stands for pitch class
        // n, and -1 marks a role the chord does not have.
        struct ToneRoles
        {
            unsigned allowed = 0;
            int root = 0;
            int tone1 = -1, tone2 = -1, tone3 = -1, ninth = -1, top = -1;
        };

        ToneRoles toneRoles (const theory::Chord& chord)
        {
            ToneRoles roles;
            const int count = std::clamp (chord.count, 0, 7);
            const auto tone = [&] (int i) { return pitchClass (chord.root + chord.intervals[i]); };

            roles.root = pitchClass (chord.root);

            for (int i = 0; i < count; ++i)
                roles.allowed |= 1u << tone (i);

            if (count >= 2) roles.tone1 = tone (1);
            if (count >= 3) roles.tone2 = tone (2);
            if (count >= 4) roles.tone3 = tone (3);
            // With exactly five tones the last may be traded against the root; with six or more
            // the last becomes top, which must sound.
            if (count == 5) roles.ninth = tone (4);
            if (count >= 6) roles.top = tone (count - 1);

            // Four strings cannot hold the dominant eleventh's third as well; it clashes with the eleventh anyway.
            if (count >= 6 && chord.intervals[1] == 4 && chord.intervals[5] == 17)
            {
                // The bit and the role go together: a tone1 still required but no longer allowed
                // would reject every combination.
                roles.allowed &= ~(1u << roles.tone1);
                roles.tone1 = -1;
            }

            return roles;
        }

        bool sounds (unsigned pcs, int pc) { return pc >= 0 && (pcs & (1u << pc)) != 0; }
        // An absent role (-1) is never missing, so the checks and costs below need no test for it.
        bool missing (unsigned pcs, int pc) { return pc >= 0 && ! sounds (pcs, pc); }

        // The cheapest combination of one window, or of several when the caller keeps the cost between them.
        struct Best
        {
            float cost = 1e9f;
            int frets[4] { -1, -1, -1, -1 };
            bool any = false;
        };

        // Tries each combination of chord tones in frets w to w + 3 and overwrites best only with
        // a cheaper one, so the caller decides whether windows compete by passing the same Best or
        // a new one.
        void evaluateWindow (int w, const ToneRoles& roles, Best& best)
        {
            const int lo = std::max (w, 1), hi = w + 3;
            // Five slots suffice: window 1 offers the most, the open string and frets 1 to 4.
            int values[4][5] {};
            int count[4] {};

            for (int s = 0; s < 4; ++s)
            {
                if ((w == 0 || w == 1) && (roles.allowed & (1u << pitchClass (ukuleleTuning[s]))) != 0)
                    values[s][count[s]++] = 0;

                for (int f = lo; f <= hi; ++f)
                    if ((roles.allowed & (1u << pitchClass (ukuleleTuning[s] + f))) != 0)
                        values[s][count[s]++] = f;

                // No string may be muted, so one string without a chord tone rules out the whole
                // window.
                if (count[s] == 0)
                    return;
            }

            int index[4] {};

            for (;;)
            {
                int frets[4];
                int stopped = 0, open = 0, lowFret = 99, highFret = 0;
                unsigned pcs = 0;

                for (int s = 0; s < 4; ++s)
                {
                    frets[s] = values[s][index[s]];
                    pcs |= 1u << pitchClass (ukuleleTuning[s] + frets[s]);

                    if (frets[s] == 0)
                    {
                        ++open;
                    }
                    else
                    {
                        ++stopped;
                        lowFret = std::min (lowFret, frets[s]);
                        highFret = std::max (highFret, frets[s]);
                    }
                }

                if (stopped == 0)
                    lowFret = 0;

                // Called on the spot, so that a return drops only this combination and the loop
                // still moves on to the next.
                [&]
                {
                    if (stopped > 0 && highFret - lowFret > 3)
                        return;

                    if (open > 0 && highFret > 4)
                        return;

                    // Above window 0 the lowest stopped fret must be the window's own, which keeps
                    // a shape from turning up again in the window below it. Window 0 takes any, so
                    // 2 2 2 2 can come from windows 0 and 2.
                    if (w > 0 && stopped > 0 && lowFret != w)
                        return;

                    int atLow = 0, first = -1, last = -1;

                    for (int s = 0; s < 4 && stopped > 0; ++s)
                    {
                        if (frets[s] == lowFret)
                        {
                            if (first < 0)
                                first = s;

                            last = s;
                            ++atLow;
                        }
                    }

                    // One finger can cover the lowest fret unless an open string lies between its
                    // ends. Frets 3 2 1 1 then need 4 - 2 + 1 = 3 fingers.
                    bool barre = atLow >= 2;

                    for (int s = first; barre && s <= last; ++s)
                        barre = frets[s] >= lowFret;

                    const int fingers = barre ? stopped - atLow + 1 : stopped;

                    if (fingers > 4)
                        return;

                    // These tones must sound; tone2 may be left out at a cost.
                    if (missing (pcs, roles.tone1) || missing (pcs, roles.tone3) || missing (pcs, roles.top))
                        return;

                    // Five tones do not fit on four strings, so a chord with a ninth may lose the
                    // ninth or the root, but not both.
                    if (roles.ninth >= 0 ? (missing (pcs, roles.ninth) && missing (pcs, roles.root))
                                         : missing (pcs, roles.root))
                        return;

                    // Low, narrow shapes with few fingers and many open strings are cheap. C major
                    // as 0 0 0 3 costs 0.35 * 3 + 0 + 0.2 - 0.9 = 0.35.
                    float cost = stopped > 0 ? 0.35f * (float) lowFret : 0.0f;
                    cost += stopped > 0 ? 0.3f * (float) (highFret - lowFret) : 0.0f;
                    cost += 0.2f * (float) fingers;
                    cost -= 0.3f * (float) open;

                    if (missing (pcs, roles.tone2))
                        cost += 0.4f;

                    if (missing (pcs, roles.root))
                        cost += 1.0f;

                    // Dearer than a lost root, so with all else equal the ninth is kept.
                    if (missing (pcs, roles.ninth))
                        cost += 1.5f;

                    if (barre && atLow >= 3)
                        cost += 0.3f;

                    // On a tie the earlier combination stays, which favours the lower window when
                    // best is shared.
                    if (cost < best.cost)
                    {
                        best.cost = cost;
                        std::copy (std::begin (frets), std::end (frets), best.frets);
                        best.any = true;
                    }
                }();

                // Counts up like an odometer: the last string moves fastest, a string past its end
                // returns to 0 and carries to the one before, and s falls below 0 once all
                // combinations are done.
                int s = 3;

                while (s >= 0 && ++index[s] == count[s])
                    index[s--] = 0;

                if (s < 0)
                    return;
            }
        }
    }

    Shape ukuleleShapeFromFrets (const int (&frets)[4])
    {
        // Starting from the not-found shape leaves frets 4 and 5 at -1.
        auto shape = notFoundShape (4);
        int lowest = 99, highest = 0;

        for (int s = 0; s < 4; ++s)
        {
            shape.frets[s] = frets[s];

            if (frets[s] >= 1 && frets[s] <= 98)
                lowest = std::min (lowest, frets[s]);

            if (frets[s] >= 1)
                highest = std::max (highest, frets[s]);
        }

        shape.baseFret = highest < 5 ? 1 : lowest;

        int first = -1, last = -1, atLowest = 0;

        for (int s = 0; s < 4; ++s)
        {
            if (frets[s] == lowest)
            {
                if (first < 0)
                    first = s;

                last = s;
                ++atLowest;
            }
        }

        // An open string rules out the barre only when it lies between the ends: 2 2 2 0 has one
        // over strings 0 to 2, 2 0 2 2 has none. With nothing stopped, lowest stays 99 and matches
        // no string.
        bool barre = atLowest >= 2 && last - first >= 2;

        for (int s = first; barre && s <= last; ++s)
            barre = frets[s] >= lowest;

        if (barre)
        {
            shape.barreFret = lowest;
            shape.barreFrom = first;
            shape.barreTo = last;
        }

        shape.found = true;
        return shape;
    }

    std::string ukuleleKey (const theory::Chord& chord)
    {
        std::string key = std::to_string (chord.root);

        for (int i = 0; i < chord.count && i < 7; ++i)
        {
            key += ',';
            key += std::to_string (chord.intervals[i]);
        }

        return key;
    }

    Shape searchUkuleleShape (const theory::Chord& chord)
    {
        // A table row wins over any searched shape, whatever its cost.
        if (const int quality = recogniseQuality (chord); quality >= 0)
            for (const auto& row : ukuleleOpenShapes)
                if (row.root == pitchClass (chord.root) && row.quality == quality)
                    return ukuleleShapeFromFrets (row.frets);

        if (chord.count <= 0)
            return notFoundShape (4);

        const auto roles = toneRoles (chord);
        // Shared by all windows, so the cheapest shape on the neck wins.
        Best best;

        for (int w = 0; w <= 10; ++w)
            evaluateWindow (w, roles, best);

        return best.any ? ukuleleShapeFromFrets (best.frets) : notFoundShape (4);
    }

    std::vector<Shape> searchUkuleleVariants (const theory::Chord& chord, const Shape& best)
    {
        std::vector<Shape> result;

        if (best.found)
            result.push_back (best);

        if (chord.count <= 0)
            return result;

        const auto roles = toneRoles (chord);

        for (int w = 0; w <= 12 && result.size() < 8; ++w)
        {
            // A new Best for each window yields one shape per position instead of one overall.
            Best window;
            evaluateWindow (w, roles, window);

            // Drops awkward shapes high up: from fret 12, a span of 3 with four fingers costs 4.2
            // + 0.9 + 0.8 = 5.9 and passes, but a missing tone2 makes it 6.3.
            if (! window.any || window.cost > 6.0f)
                continue;

            const auto shape = ukuleleShapeFromFrets (window.frets);
            const bool duplicate = std::any_of (result.begin(), result.end(), [&] (const Shape& s)
            {
                return sameFrets (s, shape);
            });

            if (! duplicate)
                result.push_back (shape);
        }

        return result;
    }

    Shape ukuleleShape (const theory::Chord& chord)
    {
        static std::map<std::string, Shape> memo;
        auto key = ukuleleKey (chord);

        if (auto it = memo.find (key); it != memo.end())
            return it->second;

        // Not-found results are stored too, so a chord without a shape is searched only once.
        return memo.emplace (std::move (key), searchUkuleleShape (chord)).first->second;
    }

    std::vector<Shape> ukuleleVariants (const theory::Chord& chord)
    {
        static std::map<std::string, std::vector<Shape>> memo;
        auto key = ukuleleKey (chord);

        if (auto it = memo.find (key); it != memo.end())
            return it->second;

        // Going through ukuleleShape reuses its memo and makes the first variant the very shape
        // shown as the best.
        return memo.emplace (std::move (key), searchUkuleleVariants (chord, ukuleleShape (chord))).first->second;
    }
}
