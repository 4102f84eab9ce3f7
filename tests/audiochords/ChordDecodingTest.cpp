/*
 * Checks how per-beat chord scores become a chord path: the Viterbi search, the penalties for
 * changing chord, the downbeat phase, the vocabulary restriction, and decodeChords, which joins
 * them. The search is held against a slow reference written here, while the other expectations are
 * worked out by hand from synthetic songs. Many cases rest on ties, which go to the lower
 * candidate or phase, so the order of comparison is part of what is tested.
 */
#include "ChordFixtures.h"

#include <gtest/gtest.h>

#include <random>

using namespace audiochords;
using namespace audiochords::fixtures;

namespace
{
    // A song with what is needed to score it. The default mask is C major, so chords inside that
    // key gain 0.05 per beat; tests that want no preference set it to 0.
    struct Scored
    {
        std::vector<Candidate> candidates = buildCandidates();
        BeatSong song;
        std::uint32_t mask = buildKeyMask (0, 0);

        ScoreContext context() const { return { candidates, song.treble, song.bass, mask }; }
    };

    // The textbook quadratic recursion, to hold the linear one against.
    std::vector<int> quadraticViterbi (const ScoreContext& score, int n, int first, const ChangePenalty& penalty)
    {
        // delta[j][k] is the best total of a path that ends on candidate k at beat first + j, and
        // back[j][k] is the candidate it came from. n must be at least 1, since row 0 is filled
        // unconditionally.
        std::vector<std::vector<float>> delta ((size_t) n, std::vector<float> (numCandidates));
        std::vector<std::vector<int>> back ((size_t) n, std::vector<int> (numCandidates));

        for (int k = 0; k < numCandidates; ++k)
            delta[0][(size_t) k] = scoreChord (score, first, k);

        // The penalty is asked for j, counted from the start of the decoded range, while the score
        // is read at first + j. Mixing the two would shift the bar grid.
        for (int j = 1; j < n; ++j)
            for (int k = 0; k < numCandidates; ++k)
            {
                // Staying is the starting value and a change must be strictly better, so a tie
                // keeps the chord. Among equal changes the lowest number wins, because l runs
                // upwards.
                float best = delta[(size_t) j - 1][(size_t) k];
                int from = k;
                for (int l = 0; l < numCandidates; ++l)
                    if (l != k && delta[(size_t) j - 1][(size_t) l] - penalty (j) > best)
                    {
                        best = delta[(size_t) j - 1][(size_t) l] - penalty (j);
                        from = l;
                    }
                delta[(size_t) j][(size_t) k] = best + scoreChord (score, first + j, k);
                back[(size_t) j][(size_t) k] = from;
            }

        std::vector<int> path ((size_t) n);
        int last = 0;
        for (int k = 1; k < numCandidates; ++k)
            if (delta[(size_t) n - 1][(size_t) k] > delta[(size_t) n - 1][(size_t) last])
                last = k;
        path.back() = last;
        // Walks backwards: the entry for beat j names the candidate on beat j - 1.
        for (int j = n - 1; j >= 1; --j)
            path[(size_t) j - 1] = back[(size_t) j][(size_t) path[(size_t) j]];
        return path;
    }

    std::vector<int> pathOfRuns (std::initializer_list<std::pair<int, int>> runs)
    {
        std::vector<int> path;
        for (auto [candidate, beats] : runs)
            path.insert (path.end(), (size_t) beats, candidate);
        return path;
    }
} // namespace

TEST (ChordDecoding, EqualScoresEverywhereGiveCandidateZero)
{
    Scored s;
    // Without key and sound each candidate scores 0 on each beat, so only the tie rule decides.
    s.mask = 0;
    s.song.treble.assign (12, BeatChromaValues {});
    s.song.bass.assign (12, BeatChromaValues {});

    AllowedSet allowed;
    allowed.set();
    const auto score = s.context();
    const DecodeContext context { allowed, score, 12, numCandidates, 0 };

    EXPECT_EQ (viterbiDecode (context, flatPenalty()), std::vector<int> (12, 0));

    // A range of no beats gives an empty path.
    const DecodeContext empty { allowed, score, 0, numCandidates, 0 };
    EXPECT_TRUE (viterbiDecode (empty, flatPenalty()).empty());
}

TEST (ChordDecoding, LinearStepFindsTheSameOptimumAsTheFullRecursion)
{
    Scored s;
    std::mt19937 random (7);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    for (int i = 0; i < 24; ++i)
    {
        BeatChromaValues t {}, b {};
        for (auto& v : t) v = value (random);
        for (auto& v : b) v = value (random);
        s.song.treble.push_back (t);
        s.song.bass.push_back (b);
    }

    AllowedSet allowed;
    allowed.set();
    const auto score = s.context();
    // Decodes beats 3 to 22 of 24, so a start offset that is dropped in either the scores or the
    // penalty changes the result.
    const DecodeContext context { allowed, score, 20, numCandidates, 3 };

    for (int phase = 0; phase < 4; ++phase)
    {
        SCOPED_TRACE (phase);
        // Phase 0 stands for the flat penalty here; the metric one runs with phases 1 to 3.
        const auto penalty = phase == 0 ? flatPenalty() : metricPenalty (phase);
        EXPECT_EQ (viterbiDecode (context, penalty), quadraticViterbi (score, 20, 3, penalty));
    }
}

TEST (ChordDecoding, ExcludedCandidatesAreNeverChosen)
{
    Scored s;
    s.song.addBeats (C, 4);
    s.song.addBeats (G, 4);

    AllowedSet allowed;
    // Neither sounding chord is allowed. Am shares two tones with C and D shares one with G, so
    // these are the closest choices, and the change on beat 4 costs only 0.02.
    allowed.set ((size_t) Am);
    allowed.set ((size_t) D);
    const auto score = s.context();
    const DecodeContext context { allowed, score, 8, numCandidates, 0 };

    const auto path = viterbiDecode (context, metricPenalty (0));
    EXPECT_EQ (path, pathOfRuns ({ { Am, 4 }, { D, 4 } }));
}

TEST (ChordDecoding, MetricPenaltyFollowsTheBar)
{
    // With phase 1 the bar starts on beats 1, 5 and so on (0.02), its middle is beat 3 (0.4), and
    // the beats between cost 1.0.
    const auto p = metricPenalty (1);
    EXPECT_FLOAT_EQ (p (1), 0.02f);
    EXPECT_FLOAT_EQ (p (5), 0.02f);
    EXPECT_FLOAT_EQ (p (3), 0.4f);
    EXPECT_FLOAT_EQ (p (2), 1.0f);
    EXPECT_FLOAT_EQ (p (4), 1.0f);
    EXPECT_FLOAT_EQ (metricPenalty (3) (1), 0.4f); // the difference wraps through negative values
    EXPECT_FLOAT_EQ (flatPenalty() (9), 0.12f);
}

TEST (ChordDecoding, PhaseFollowsWhereChordsChange)
{
    struct Case { int offset; int expectedPhase; };
    for (const auto& c : { Case { 0, 0 }, Case { 1, 1 }, Case { 2, 2 }, Case { 3, 3 } })
    {
        SCOPED_TRACE (c.offset);
        std::vector<int> path; // changes on beats offset + 4, 8, ... (and on offset itself when above 0)
        // Adding 4 keeps the dividend positive. Division truncates towards zero, so without it the
        // beats just before and after the offset would fall into one run.
        for (int i = 0; i < 24; ++i)
            path.push_back (((i + 4 - c.offset) / 4) % 2 == 0 ? C : G);
        EXPECT_EQ (estimateDownbeatPhase (path, 0, {}, false, 0.0), c.expectedPhase);
    }

    // A path without a change ties everywhere: the lowest phase.
    EXPECT_EQ (estimateDownbeatPhase (std::vector<int> (16, G), 0, {}, false, 0.0), 0);
}

TEST (ChordDecoding, TrustedTempoFavoursThePhaseOnTheGrid)
{
    // One change at beat 2: phase 2 scores 2, phase 0 scores 1.
    const auto path = pathOfRuns ({ { C, 2 }, { G, 6 } });
    const std::vector<double> onFour { 0.0, 0.5, 2.0, 2.5, 3.0, 3.5 };  // first = 2: grid beats 4, 5, 6, 7
    const std::vector<double> onEight { 0.0, 0.5, 2.5, 3.0, 3.5, 4.0 }; // grid beats 5, 6, 7, 8

    // Either a false flag or a tempo of 0.0 switches the grid off, leaving phase 2 ahead by 2 to
    // 1. With both given, 2.0 s at 120 BPM is grid beat 4, a multiple of 4, which favours phase 0.
    EXPECT_EQ (estimateDownbeatPhase (path, 2, onFour, false, 120.0), 2);
    EXPECT_EQ (estimateDownbeatPhase (path, 2, onFour, true, 0.0), 2);
    EXPECT_EQ (estimateDownbeatPhase (path, 2, onFour, true, 120.0), 0); // phase 0 gains 1: the tie keeps it

    // With a constant path only the tempo grid counts.
    const std::vector<int> held (8, C);
    EXPECT_EQ (estimateDownbeatPhase (held, 2, onFour, true, 120.0), 0);
    EXPECT_EQ (estimateDownbeatPhase (held, 2, onEight, true, 120.0), 3);
    EXPECT_EQ (estimateDownbeatPhase (held, 2, onEight, false, 120.0), 0);
    // Beat first + 3 does not exist: no phase gains.
    EXPECT_EQ (estimateDownbeatPhase (held, 2, { 0.0, 0.5, 2.5, 3.0, 3.5 }, true, 120.0), 0);
}

TEST (ChordDecoding, MetricRunFromEightBeatsOn)
{
    // A one-beat G inside held C: worth its two flat changes (0.24), not the metric ones (0.02 + 1.0).
    for (int n : { 7, 8 })
    {
        SCOPED_TRACE (n);
        Scored s;
        s.song.addBeats (C, 5);
        s.song.addBeats (G, 1);
        s.song.addBeats (C, n - 6);
        s.song.finish (120.0);

        const auto decoded = decodeChords (s.context(), 0, n, s.song.beatTimes, false, 0.0);
        // The flat path changes on beats 5 and 6, so phases 1 and 2 tie and the lower stays. With
        // 8 beats the final path holds C, yet the phase is still the one found from the flat path.
        EXPECT_EQ (decoded.phase, 1);
        // On the G beat, G scores 1.3 and C about 0.38. The gain of about 0.92 pays for 0.24 but
        // not for 1.02.
        EXPECT_EQ (decoded.path[5], n == 7 ? G : C);
        EXPECT_EQ (decoded.chordVocabulary, 0);
    }
}

TEST (ChordDecoding, VocabularyWalkTakesFrequentChordsThenFrequentEnoughOnes)
{
    // n = 100: U = 75, V = 4.
    const auto path = pathOfRuns ({ { C, 40 }, { G, 30 }, { Am, 20 }, { F, 5 }, { Dm, 3 }, { Em, 2 } });
    // C and G cover 70 beats, below U, so Am is taken too. From 90 on, a chord must be frequent
    // enough by itself: F with 5 beats is, Dm with 3 is not.
    const auto taken = restrictVocabulary (path);
    EXPECT_EQ (taken, (std::vector<int> { C, G, Am, F }));

    // An empty list means no restriction, as for a single held chord or an empty path.
    EXPECT_TRUE (restrictVocabulary (std::vector<int> (100, G)).empty());
    EXPECT_TRUE (restrictVocabulary ({}).empty());
}

TEST (ChordDecoding, VocabularyWalkStopsAtEightAndNeedsThreeQuarters)
{
    // n = 100: the walk takes at most eight chords, the ninth (4 beats, at V) is never looked at.
    const auto path = pathOfRuns ({ { C, 16 }, { G, 15 }, { Am, 14 }, { F, 13 }, { Dm, 12 }, { Em, 11 }, { D, 10 },
                                    { E, 5 }, { Bb, 4 } });
    const auto taken = restrictVocabulary (path);
    EXPECT_EQ (taken, (std::vector<int> { C, G, Am, F, Dm, Em, D, E }));

    // Eight chords taken that cover only 68 of 100 beats: no restriction.
    auto spread = pathOfRuns ({ { C, 12 }, { G, 11 }, { Am, 10 }, { F, 9 }, { Dm, 8 }, { Em, 7 }, { D, 6 }, { E, 5 } });
    // Sixteen fillers of 2 beats bring 68 up to 100. Their numbers avoid the eight main chords,
    // whose counts would otherwise grow.
    for (int k = 0; k < 16; ++k)
        spread.insert (spread.end(), 2, k < 10 ? 36 + k : 37 + k); // 36..52 without Am (46)
    ASSERT_EQ (spread.size(), 100u);
    EXPECT_TRUE (restrictVocabulary (spread).empty());
}

TEST (ChordDecoding, RestrictedThirdRunReportsItsVocabulary)
{
    Scored s;
    for (auto [chord, beats] : { std::pair { C, 12 }, std::pair { G, 8 }, std::pair { Am, 6 }, std::pair { F, 4 } })
        s.song.addBeats (chord, beats);
    s.song.finish (100.0);

    const auto decoded = decodeChords (s.context(), 0, 30, s.song.beatTimes, false, 0.0);
    EXPECT_EQ (decoded.chordVocabulary, 4);
    // Changes fall on beats 12, 20 and 26. Phase 0 scores 2 + 2 + 1, phase 2 only 1 + 1 + 2.
    EXPECT_EQ (decoded.phase, 0);
    EXPECT_EQ (decoded.path, pathOfRuns ({ { C, 12 }, { G, 8 }, { Am, 6 }, { F, 4 } }));

    Scored held;
    held.song.addBeats (F, 16);
    held.song.finish (100.0);
    EXPECT_EQ (decodeChords (held.context(), 0, 16, held.song.beatTimes, false, 0.0).chordVocabulary, 0);
}

TEST (ChordDecoding, OneBeatDecodesToItsBestCandidate)
{
    Scored s;
    // Two silent beats come first, so the chord is found only if scoring starts at beat 2.
    s.song.treble.assign (2, BeatChromaValues {});
    s.song.bass.assign (2, BeatChromaValues {});
    s.song.addBeats (Am, 1);
    s.song.finish (120.0);

    const auto decoded = decodeChords (s.context(), 2, 1, s.song.beatTimes, false, 0.0);
    EXPECT_EQ (decoded.path, std::vector<int> { Am });
    EXPECT_EQ (decoded.phase, 0);

    // The tempo hint alone picks the phase: beat 2 + 1 lies at 2.25 s, 4.5 beats of 120 BPM, which rounds to
    // the even 4 (halves away from zero would give 5 and no phase would gain).
    EXPECT_EQ (decodeChords (s.context(), 2, 1, { 0.0, 0.5, 1.0, 2.25, 2.6 }, true, 120.0).phase, 1);
}
