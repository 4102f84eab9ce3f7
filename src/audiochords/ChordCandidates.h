#pragma once

#include "ChromaFrames.h"

#include <array>
#include <cstdint>
#include <vector>

namespace audiochords
{

/** One chord shape that a beat's chroma is compared with. */
struct ChordTemplate
{
    int quality = 0;            // row of theory::qualities the shape stands for
    std::vector<int> intervals; // semitones above the root, ascending
    float weight = 1.0f;        // factor on the shape's similarity
};

/** The five shapes (major, minor, diminished, sus4, sus2), in template-index order. Built once on first use,
    read-only afterwards. [any thread] */
const std::vector<ChordTemplate>& chordTemplates();

/** One chord the decoder may choose: a root with a template. */
struct Candidate
{
    int root = 0;          // pitch class 0..11
    int templateIndex = 0; // row of chordTemplates()
};

inline constexpr int numTemplates = 5;
inline constexpr int numCandidates = 12 * numTemplates;

/** Every root with every template, roots outermost: candidate number = root * 5 + templateIndex. */
std::vector<Candidate> buildCandidates();

/** Root pitch class and template of a candidate number (clamped into 0..59). */
int candidateRoot (int candidate) noexcept;
int candidateTemplate (int candidate) noexcept;

/** The template of the candidate is the minor triad. */
bool isMinorCandidate (int candidate) noexcept;

/** The scale of the key as a 12-bit set of pitch classes (bit p = pitch class p): the major scale for mode 0,
    the natural minor for any other mode. */
std::uint32_t buildKeyMask (int key, int mode) noexcept;

/** One beat's chroma: the summed chroma of one beat interval. */
using BeatChromaValues = Chroma;

/** What scoreChord reads. It only refers to the analysis's own lists, which outlive it. */
struct ScoreContext
{
    const std::vector<Candidate>& candidates;
    const std::vector<BeatChromaValues>& treble;
    const std::vector<BeatChromaValues>& bass;
    std::uint32_t keyMask = 0;
};

/** How well one candidate fits one song beat: template similarity of the treble chroma times the template's
    weight, plus up to 0.25 for bass support of the root, plus 0.05 when every chord tone lies in the key.
    Between 0 and 1.3; a beat outside the chroma lists scores only its key term. Allocation-free. */
float scoreChord (const ScoreContext& context, int songBeat, int candidate) noexcept;

} // namespace audiochords
