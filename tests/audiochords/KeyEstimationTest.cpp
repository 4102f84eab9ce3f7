#include "SignalSupport.h"

namespace
{
    audiochords::ChromaFrames framesOf (std::initializer_list<int> trebleNotes, std::initializer_list<int> bassNotes,
                                        int count = 4)
    {
        audiochords::ChromaFrames frames;
        for (int j = 0; j < count; ++j)
        {
            audiochords::Chroma treble {}, bass {};
            for (const auto pc : trebleNotes)
                treble[(size_t) pc] = 1.0f;
            for (const auto pc : bassNotes)
                bass[(size_t) pc] = 1.0f;
            frames.treble.push_back (treble);
            frames.bass.push_back (bass);
            frames.times.push_back (0.1 * j);
        }
        return frames;
    }

    double scoreOf (const audiochords::KeyScores& scores, int tonic, int mode)
    {
        return scores[(size_t) (mode * 12 + tonic)];
    }
}

TEST (KeyEstimation, TriadsOverTheirRootScoreWithTheWeightTable)
{
    audiochords::Result result;
    auto scores = audiochords::estimateKey (framesOf ({ 0, 4, 7 }, { 0 }), result);

    EXPECT_EQ (result.key, 0);
    EXPECT_EQ (result.mode, 0);
    EXPECT_NEAR (scoreOf (scores, 0, 0), 47.73, 0.005);
    EXPECT_NEAR (scoreOf (scores, 0, 1), 39.59, 0.005);
    EXPECT_NEAR (scoreOf (scores, 4, 1), 31.60, 0.005);

    // The next best after C major, C minor and E minor are lower.
    auto sorted = std::vector<double> (scores.begin(), scores.end());
    std::sort (sorted.rbegin(), sorted.rend());
    EXPECT_EQ (sorted[1], scoreOf (scores, 0, 1));
    EXPECT_EQ (sorted[2], scoreOf (scores, 4, 1));

    audiochords::Result minor;
    scores = audiochords::estimateKey (framesOf ({ 9, 0, 4 }, { 9 }), minor);
    EXPECT_EQ (minor.key, 9);
    EXPECT_EQ (minor.mode, 1);
    EXPECT_NEAR (scoreOf (scores, 9, 1), 46.28, 0.005);
    EXPECT_NEAR (scoreOf (scores, 9, 0), 26.99, 0.005);
}

TEST (KeyEstimation, EqualScoresKeepTheLowerTonic)
{
    // A profile that repeats every 6 (or 4) semitones gives bit-for-bit equal scores to tonics that far apart.
    struct Row
    {
        std::initializer_list<int> treble, bass;
        int period;
    };

    const Row rows[] = { { { 0, 6 }, {}, 6 }, { { 2, 8 }, { 2, 8 }, 6 }, { { 1, 5, 9 }, {}, 4 }, { { 3, 7, 11 }, { 7, 11, 3 }, 4 } };

    for (const auto& row : rows)
    {
        audiochords::Result result;
        const auto scores = audiochords::estimateKey (framesOf (row.treble, row.bass), result);

        for (int t = 0; t + row.period < 12; ++t)
            for (int mode = 0; mode < 2; ++mode)
                ASSERT_EQ (scoreOf (scores, t, mode), scoreOf (scores, t + row.period, mode));

        EXPECT_LT (result.key, row.period);
    }
}

TEST (KeyEstimation, OnlyLoudFramesCountAndEachCountsOnce)
{
    // A loud frame of C major and many quiet frames of F sharp major (below 15 % of the loudest) must still give
    // C major; a loud frame's loudness does not weigh it more than another loud frame.
    auto frames = framesOf ({ 0, 4, 7 }, { 0 }, 1);
    for (auto& value : frames.treble[0])
        value *= 100.0f;

    const auto quiet = framesOf ({ 6, 10, 1 }, { 6 }, 20);
    for (int j = 0; j < quiet.size(); ++j)
    {
        auto treble = quiet.treble[(size_t) j];
        for (auto& value : treble)
            value *= 10.0f; // 30 against 300: below 45
        frames.treble.push_back (treble);
        frames.bass.push_back (quiet.bass[(size_t) j]);
        frames.times.push_back (1.0 + j);
    }

    audiochords::Result result;
    audiochords::estimateKey (frames, result);
    EXPECT_EQ (result.key, 0);
    EXPECT_EQ (result.mode, 0);
}

TEST (KeyEstimation, NoUsableFrameLeavesTheKeyAlone)
{
    audiochords::Result result;
    result.key = 7;
    result.mode = 1;

    const auto none = audiochords::estimateKey ({}, result);
    const auto silent = audiochords::estimateKey (framesOf ({}, { 0 }), result);

    for (const auto& scores : { none, silent })
        EXPECT_TRUE (std::all_of (scores.begin(), scores.end(), [] (double s) { return s == 0.0; }));

    EXPECT_EQ (result.key, 7);
    EXPECT_EQ (result.mode, 1);
}

TEST (KeyEstimation, NamesThatSpellAKey)
{
    struct Row
    {
        const char* name;
        int key, mode; // key -1: the name sets no key
    };

    // Names override what the audio says ("I Am" reads as A minor): users name loops by key on purpose, so the
    // rule stays as it is.
    const Row rows[] = {
        { "Loop_Am_90", 9, 1 }, { "song in Am", 9, 1 }, { "AMINOR", 9, 1 }, { "Ebm", 3, 1 },  { "F#", 6, 0 },
        { "Cmaj", 0, 0 },       { "c", 0, 0 },          { "Bbmajor", 10, 0 }, { "A", -1, 0 }, { "a", -1, 0 },
        { "Ab", 8, 0 },         { "A#", 10, 0 },        { "Side B", 11, 0 }, { "Song E minor", 4, 0 },
        { "Gm7", -1, 0 },       { "Bass", -1, 0 },      { "Demo", -1, 0 },  { "c#m", 1, 1 },  { "bbm", 10, 1 },
        { "I Am", 9, 1 },       { "Dbmin", 1, 1 },      { "", -1, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);

        audiochords::Result result;
        result.key = 2;
        result.mode = 1;

        const bool named = audiochords::keyFromName (audiochords::nameTokens (row.name), result);
        EXPECT_EQ (named, row.key >= 0);
        EXPECT_EQ (result.key, row.key >= 0 ? row.key : 2);
        EXPECT_EQ (result.mode, row.key >= 0 ? row.mode : 1);
    }
}
