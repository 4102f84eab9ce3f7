#pragma once

#include "AnalysisResult.h"
#include "MidiNote.h"

#include <vector>

namespace audiochords
{

/** The bar length in seconds that the refinement uses: the mean spacing of the downbeats, or four beats at the
    result's tempo (at least 30 BPM) when fewer than two downbeats were laid. */
double refinementBarLength (const Result& result);

/** Where the notes of the file clearly spell an extended chord (11th, 13th, #11) over a half bar, the parts and
    segments of a successful analysis take that chord; then equal neighbours merge and a part that repeats
    itself exactly is halved. duration is the rendered length in seconds. Never fails: a part whose rebuild
    would pass 32 slots keeps its chords. */
void refineWithNotes (Result& result, const std::vector<MidiNote>& notes, double duration);

/** A chromatic slot of an extended chord in the key: the scale never builds these, so it has no degree. */
theory::Slot extendedChordSlot (int root, int quality, double bars, int key);

/** Joins each slot to the one before when they play the same chord with the same inversion and it carries no
    key change, while the joined slot stays within four bars. */
void mergeEqualNeighbours (theory::Progression& chain);

/** While the chain is its first half played twice, keeps only the first half. */
void halveRepeats (theory::Progression& chain);

} // namespace audiochords
