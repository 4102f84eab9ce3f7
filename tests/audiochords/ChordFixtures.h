#pragma once

#include <audiochords/audiochords.h>

#include <initializer_list>
#include <vector>

namespace audiochords::fixtures
{

enum : int
{
    tMajor = 0,
    tMinor = 1,
    tDim = 2,
    tSus4 = 3,
    tSus2 = 4
};

inline int cand (int root, int templateIndex)
{
    return root * numTemplates + templateIndex;
}

inline const int C = cand (0, tMajor), D = cand (2, tMajor), Dm = cand (2, tMinor), E = cand (4, tMajor),
                 Em = cand (4, tMinor), F = cand (5, tMajor), G = cand (7, tMajor), A = cand (9, tMajor),
                 Am = cand (9, tMinor), Bb = cand (10, tMajor), Bdim = cand (11, tDim), Bm = cand (11, tMinor);

/** 1 on the chord tones of the candidate, 0 elsewhere. */
inline BeatChromaValues chordChroma (int candidate)
{
    BeatChromaValues chroma {};
    const auto root = candidateRoot (candidate);
    for (auto i : chordTemplates()[(size_t) candidateTemplate (candidate)].intervals)
        chroma[(size_t) ((root + i) % 12)] = 1.0f;
    return chroma;
}

/** 1 on the root only. */
inline BeatChromaValues rootChroma (int candidate)
{
    BeatChromaValues chroma {};
    chroma[(size_t) candidateRoot (candidate)] = 1.0f;
    return chroma;
}

/** A synthetic song: per-beat treble and bass chroma of a chord sequence, beat times at a steady tempo. */
struct BeatSong
{
    std::vector<BeatChromaValues> treble;
    std::vector<BeatChromaValues> bass;
    std::vector<double> beatTimes;

    void addBeats (int candidate, int beats)
    {
        for (int b = 0; b < beats; ++b)
        {
            treble.push_back (chordChroma (candidate));
            bass.push_back (rootChroma (candidate));
        }
    }

    void finish (double bpm)
    {
        beatTimes.clear();
        for (size_t i = 0; i <= treble.size(); ++i)
            beatTimes.push_back ((double) i * 60.0 / bpm);
    }
};

/** A bar grid laid straight from whole-bar chords:
    each bar one entry with the candidate's template quality. */
inline BarGrid gridOfBars (const std::vector<int>& bars)
{
    BarGrid grid;
    int beat = 0;
    for (auto c : bars)
    {
        const auto quality = chordTemplates()[(size_t) candidateTemplate (c)].quality;
        grid.entries.push_back ({ c, 1.0, beat, beat + 4, quality });
        grid.halfBars.push_back ({ c, quality });
        grid.halfBars.push_back ({ c, quality });
        beat += 4;
        ++grid.gridBars;
    }
    return grid;
}

/** The bars of a chord list repeated. */
inline std::vector<int> repeated (std::initializer_list<int> chords, int times)
{
    std::vector<int> out;
    for (int t = 0; t < times; ++t)
        out.insert (out.end(), chords.begin(), chords.end());
    return out;
}

/** A loop of whole bars with the candidates' template qualities. */
inline Loop loopOf (std::initializer_list<int> chords)
{
    Loop loop;
    for (auto c : chords)
        loop.entries.push_back ({ c, 1.0, 0, 0, chordTemplates()[(size_t) candidateTemplate (c)].quality });
    loop.bars = (int) chords.size();
    return loop;
}

} // namespace audiochords::fixtures
