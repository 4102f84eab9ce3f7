#pragma once

#include "NoteTimeIndex.h"

#include <cstdint>
#include <vector>

namespace audiochords
{

/** The quality rows of the extended chords that only the notes of a MIDI file can show. */
namespace extendedQualities
{
    inline constexpr int eleventh = 20, minorEleventh = 21, thirteenth = 22, majorThirteenth = 23,
                         minorThirteenth = 24, seventhSharpEleven = 25, majorSeventhSharpEleven = 26;
}

/** The extended chord that a set of pitch classes (bit p = pitch class p) spells over the bass pitch class root:
    a row of theory::qualities from 20 to 26, or -1 for none. */
int extendedChord (uint32_t pitchClassMask, int root) noexcept;

/** What the notes sounding in one window say. */
struct WindowEvidence
{
    int bass = -1;     // pitch class of the lowest note sounding at least a quarter of the window; -1 for none
    int quality = -1;  // extendedChord of the strong pitch classes over the bass; -1 for none
};

/** The evidence of the notes in [a, b): each pitch class weighted by velocity and overlap, the strong ones (at
    least a fifth of the strongest) tested over the bass. scratch is reused between calls. */
WindowEvidence windowEvidence (const NoteTimeIndex& index, double a, double b, std::vector<uint32_t>& scratch);

} // namespace audiochords
