/*
 * Derives from a chord's intervals what a shape has to sound, then holds the guitar and ukulele
 * shapes to it. sweepChords supplies the chords, one of the two requirement functions turns each
 * into sets of pitch classes, and expectPlayable checks a shape's strings and finger span against
 * them. Chords for which no shape is found are gathered by name and compared with an empty list at
 * the end, so one run reports them all together.
 */
#include "ShapeSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace shapetest;

// Every root and quality, alone and over each of its own tones as the bass: whatever the source of a shape, a
// musician must be able to play it and hear the chord.
namespace
{
    // A sounding string may play only pitch classes in allowed, and each one in required has to be
    // heard. Of the rootOrNinth pair one is enough; -1 in its first place turns that check off.
    struct Requirements
    {
        std::set<int> allowed;
        std::set<int> required;
        int lowest = 0;   // pitch class the lowest sounding string must play; -1 for any
        int rootOrNinth[2] { -1, -1 };
    };

    bool isDominantEleventh (const theory::Chord& chord)
    {
        // The count is tested first so that index 5 is a tone of the chord. Interval 4 is the
        // major third and 17 the eleventh, an octave plus a fourth, as in C11: 0, 4, 7, 10, 14,
        // 17.
        return chord.count >= 6 && chord.intervals[1] == 4 && chord.intervals[5] == 17;
    }

    Requirements guitarRequirements (const theory::Chord& chord)
    {
        Requirements r;
        const auto pc = [&] (int i) { return guitar::pitchClass (chord.root + chord.intervals[i]); };

        for (int i = 0; i < chord.count; ++i)
            r.allowed.insert (pc (i));

        const bool eleventh = isDominantEleventh (chord);

        // The third has to go before the bass is added below: for C11/E, pitch class 4 is removed
        // here and then let back in as the bass. In the other order its own bass would be
        // forbidden.
        if (eleventh)
            r.allowed.erase (pc (1));

        // With a separate bass the root may be missing; the bass itself is enforced through
        // lowest.
        if (chord.bass >= 0)
            r.allowed.insert (chord.bass);
        else
            r.required.insert (chord.root);

        // The fifth, at index 2, is not demanded, which leaves strings free for the tones that
        // mark the chord. C11 without a bass requires 0, 10 and 5: root, seventh and eleventh.
        if (chord.count >= 2 && ! eleventh) r.required.insert (pc (1));
        if (chord.count >= 4) r.required.insert (pc (3));
        if (chord.count >= 6) r.required.insert (pc (chord.count - 1));

        r.lowest = chord.bass >= 0 ? chord.bass : chord.root;
        return r;
    }

    Requirements ukuleleRequirements (const theory::Chord& chord)
    {
        auto r = guitarRequirements (chord);
        const auto pc = [&] (int i) { return guitar::pitchClass (chord.root + chord.intervals[i]); };

        if (chord.bass >= 0 && chord.bass != chord.root)
        {
            // The ukulele ignores a separate bass: it is neither allowed nor looked for on any string.
            auto plain = chord;
            // Clearing the bass matters for the dominant eleventh: C11/E would otherwise keep E
            // allowed, while plain C11 forbids it.
            plain.bass = -1;
            r = guitarRequirements (plain);
        }

        // The root moves from required to the pair, since in a five-tone chord the tone at index 4
        // may stand in for it. For C9 the pair is 0 and 2. Other chords get the root twice, so
        // there it has to sound.
        r.required.erase (chord.root);
        r.rootOrNinth[0] = chord.root;
        r.rootOrNinth[1] = chord.count == 5 ? pc (4) : chord.root;
        r.lowest = -1;
        return r;
    }

    void expectPlayable (const guitar::Shape& shape, const int* tuning, const Requirements& r, int maxSpan)
    {
        SCOPED_TRACE (fretsText (shape));
        ASSERT_TRUE (shape.found);

        std::set<int> sounding;
        // The starting values suit min and max; high stays 0 when no string is fretted.
        int lowestString = -1, low = 99, high = 0;

        for (int s = 0; s < shape.strings; ++s)
        {
            if (shape.frets[s] < 0)
                continue;

            const int pc = guitar::pitchClass (tuning[s] + shape.frets[s]);
            EXPECT_TRUE (r.allowed.count (pc)) << "string " << s << " plays pitch class " << pc;
            sounding.insert (pc);

            // The first sounding string by index, not by comparing pitches.
            if (lowestString < 0)
                lowestString = s;

            // Open strings need no finger and do not count towards the span: x 3 0 3 3 1 spans 3 -
            // 1 = 2.
            if (shape.frets[s] > 0)
            {
                low = std::min (low, shape.frets[s]);
                high = std::max (high, shape.frets[s]);
            }
        }

        for (int pc : r.required)
            EXPECT_TRUE (sounding.count (pc)) << "pitch class " << pc << " missing";

        if (r.rootOrNinth[0] >= 0)
        {
            EXPECT_TRUE (sounding.count (r.rootOrNinth[0]) || sounding.count (r.rootOrNinth[1]));
        }

        if (r.lowest >= 0)
        {
            // Stops here if all strings are muted, because -1 would index outside the arrays
            // below.
            ASSERT_GE (lowestString, 0);
            EXPECT_EQ (guitar::pitchClass (tuning[lowestString] + shape.frets[lowestString]), r.lowest);
        }

        // Without a fretted string low is still 99 and there is no span to measure.
        if (high > 0)
        {
            EXPECT_LE (high - low, maxSpan);
        }
    }

    std::vector<theory::Chord> sweepChords()
    {
        std::vector<theory::Chord> chords;

        for (int root = 0; root < 12; ++root)
        {
            for (int quality = 0; quality < theory::numQualities; ++quality)
            {
                const auto plain = chordOf (root, quality);
                chords.push_back (plain);

                // Starts at 1 because the root as bass is the plain chord again. The bass is
                // folded into 0..11: root 10 with interval 4 gives 14, thus 2. A triad yields
                // three chords per root.
                for (int i = 1; i < plain.count; ++i)
                    chords.push_back (chordOf (root, quality, guitar::pitchClass (root + plain.intervals[i])));
            }
        }

        return chords;
    }

    std::string nameOf (const theory::Chord& chord)
    {
        auto name = std::to_string (chord.root);
        // The recognised quality indexes the table, which works here because each swept chord is
        // built from a table entry.
        name += theory::qualities[guitar::recogniseQuality (chord)].suffix;

        if (chord.bass >= 0)
        {
            name += '/';
            name += std::to_string (chord.bass);
        }

        return name;
    }
}

TEST (GuitarSweep, EveryShapeAndVariantIsPlayableAndHoldsTheChord)
{
    std::vector<std::string> unplayable;

    for (const auto& chord : sweepChords())
    {
        SCOPED_TRACE (nameOf (chord));
        const auto r = guitarRequirements (chord);
        const auto best = guitar::find (chord);
        const auto list = guitar::variants (chord);

        EXPECT_LE (list.size(), 10u);

        if (best.found)
        {
            // The best shape may span 3 frets, the variants 4. As the first variant is the best
            // shape, it meets the tighter limit too.
            expectPlayable (best, guitar::guitarTuning, r, 3);
            ASSERT_FALSE (list.empty());
            EXPECT_TRUE (guitar::sameFrets (list.front(), best));
        }
        else
        {
            unplayable.push_back (nameOf (chord));
        }

        for (const auto& shape : list)
            expectPlayable (shape, guitar::guitarTuning, r, 4);
    }

    // The dominant eleventh over its third counts too: the shapes leave that third out, but not when it is
    // the bass asked for.
    EXPECT_EQ (unplayable, std::vector<std::string> {});
}

TEST (UkuleleSweep, EveryShapeAndVariantIsPlayableAndHoldsTheChord)
{
    std::vector<std::string> unplayable;

    for (const auto& chord : sweepChords())
    {
        SCOPED_TRACE (nameOf (chord));
        const auto r = ukuleleRequirements (chord);
        const auto best = guitar::ukuleleShape (chord);
        const auto list = guitar::ukuleleVariants (chord);

        EXPECT_LE (list.size(), 8u);

        if (best.found)
        {
            EXPECT_EQ (best.strings, 4);
            expectPlayable (best, guitar::ukuleleTuning, r, 3);
            ASSERT_FALSE (list.empty());
            EXPECT_TRUE (guitar::sameFrets (list.front(), best));
        }
        else
        {
            unplayable.push_back (nameOf (chord));
        }

        for (const auto& shape : list)
        {
            // Needed besides expectPlayable, which skips muted strings without complaint.
            for (int s = 0; s < 4; ++s)
                EXPECT_GE (shape.frets[s], 0) << "the ukulele never mutes a string";

            expectPlayable (shape, guitar::ukuleleTuning, r, 4);
        }
    }

    EXPECT_EQ (unplayable, std::vector<std::string> {});
}
