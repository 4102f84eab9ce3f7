/*
 * Pins the numbering of the chord candidates, their template table, the key mask and the score one
 * chord gets on one beat. The score tests start from a silent beat and add only the energy they
 * need, so each expected number splits into a treble term, a bass term of up to 0.25 and a key
 * term of 0.05.
 */
#include "ChordFixtures.h"

#include <gtest/gtest.h>

using namespace audiochords;
using namespace audiochords::fixtures;

namespace
{
    struct OneBeat
    {
        std::vector<Candidate> candidates = buildCandidates();
        std::vector<BeatChromaValues> treble { BeatChromaValues {} };
        std::vector<BeatChromaValues> bass { BeatChromaValues {} };
        std::uint32_t mask = buildKeyMask (0, 0);

        // Builds the context anew on each call, so a test can edit treble, bass or mask between
        // two scores.
        float score (int candidate) const
        {
            const ScoreContext context { candidates, treble, bass, mask };
            return scoreChord (context, 0, candidate);
        }
    };
} // namespace

TEST (ChordCandidates, NumbersRunRootsOutermost)
{
    const auto list = buildCandidates();
    ASSERT_EQ (list.size(), 60u);

    struct Case { int number, root, templateIndex, quality; };
    // The number is root * 5 + template index, so 13 is root 2 with template 3. That template has
    // quality 5: index and quality are not interchangeable.
    for (const auto& c : { Case { 0, 0, 0, 0 }, Case { 1, 0, 1, 1 }, Case { 5, 1, 0, 0 }, Case { 59, 11, 4, 4 },
                           Case { 13, 2, 3, 5 } })
    {
        SCOPED_TRACE (c.number);
        EXPECT_EQ (list[(size_t) c.number].root, c.root);
        EXPECT_EQ (list[(size_t) c.number].templateIndex, c.templateIndex);
        EXPECT_EQ (candidateRoot (c.number), c.root);
        EXPECT_EQ (chordTemplates()[(size_t) list[(size_t) c.number].templateIndex].quality, c.quality);
    }

    EXPECT_TRUE (isMinorCandidate (1));
    EXPECT_FALSE (isMinorCandidate (2)); // diminished is not minor
}

TEST (ChordCandidates, TemplateTableHoldsShapesAndSinglePrecisionWeights)
{
    const auto& t = chordTemplates();
    ASSERT_EQ (t.size(), 5u);
    EXPECT_EQ (t[2].intervals, (std::vector<int> { 0, 3, 6 }));
    EXPECT_EQ (t[3].intervals, (std::vector<int> { 0, 5, 7 }));
    EXPECT_EQ (t[4].intervals, (std::vector<int> { 0, 2, 7 }));
    EXPECT_EQ (t[2].weight, 0.88f);
    EXPECT_EQ (t[3].weight, 0.86f);
    EXPECT_EQ (t[4].weight, 0.85f);
    // The same table object must come back on each call.
    EXPECT_EQ (&t, &chordTemplates());
}

TEST (ChordCandidates, KeyMaskHoldsTheScale)
{
    EXPECT_EQ (buildKeyMask (0, 0), 0xAB5u); // C D E F G A B
    EXPECT_EQ (buildKeyMask (9, 1), buildKeyMask (0, 0));
    EXPECT_EQ (buildKeyMask (9, 5), buildKeyMask (9, 1)); // any mode but 0 is natural minor
}

TEST (ChordCandidates, KeyTermOnlyWhenEveryToneIsInTheKey)
{
    OneBeat beat; // silent treble and bass: only the key term remains
    struct Case { const char* name; int candidate; float expected; };
    // Fsus4 contains B flat and gets nothing, while Fsus2 (F, G, C) stays inside C major.
    for (const auto& c : { Case { "C", C, 0.05f }, Case { "Dm", Dm, 0.05f }, Case { "Bdim", Bdim, 0.05f },
                           Case { "Cm", cand (0, tMinor), 0.0f }, Case { "D", D, 0.0f },
                           Case { "Fsus4", cand (5, tSus4), 0.0f }, Case { "Fsus2", cand (5, tSus2), 0.05f } })
    {
        SCOPED_TRACE (c.name);
        EXPECT_FLOAT_EQ (beat.score (c.candidate), c.expected);
    }
}

TEST (ChordCandidates, PerfectMajorScoresTheMaximum)
{
    OneBeat beat;
    beat.treble[0] = chordChroma (C);
    beat.bass[0] = rootChroma (C);

    // Full treble match 1.0, bass on the root 0.25, key 0.05.
    EXPECT_FLOAT_EQ (beat.score (C), 1.3f);
    EXPECT_FLOAT_EQ (beat.score (cand (0, tSus4)), (2.0f / 3.0f) * 0.86f + 0.25f + 0.05f);
    EXPECT_FLOAT_EQ (beat.score (Am), 2.0f / 3.0f + 0.05f); // shares C and E, bass on C is not A

    for (int k = 1; k < numCandidates; ++k)
        EXPECT_LT (beat.score (k), beat.score (C)) << k;
}

TEST (ChordCandidates, BassTermIsRelativeToTheLoudestBassNote)
{
    OneBeat beat;
    // An empty mask removes the key term, leaving the bass alone.
    beat.mask = 0;
    beat.bass[0][0] = 2.0f;
    beat.bass[0][7] = 4.0f;
    // C has 2 against the loudest 4, so half of 0.25.
    EXPECT_FLOAT_EQ (beat.score (C), 0.25f * 0.5f);
    EXPECT_FLOAT_EQ (beat.score (G), 0.25f);

    beat.bass[0] = BeatChromaValues {};
    beat.bass[0][0] = -1.0f; // no positive bass energy: no bass term at all
    EXPECT_FLOAT_EQ (beat.score (C), 0.0f);
}

TEST (ChordCandidates, BeatOutsideTheChromaGetsOnlyTheKeyTerm)
{
    OneBeat beat;
    beat.treble[0] = chordChroma (C);
    const ScoreContext context { beat.candidates, beat.treble, beat.bass, beat.mask };
    // The vectors hold only beat 0. Its treble is a full C chord, so reading it for beat 5 would
    // score far above 0.05.
    EXPECT_FLOAT_EQ (scoreChord (context, 5, C), 0.05f);
}
