#pragma once

#include "RepeatedParts.h"

#include <theory/theory.h>

#include <vector>

namespace audiochords
{

/** One chord as a slot in the key: diatonic (degree and type) when the scale builds exactly that chord, else
    chromatic (root above the key and quality). */
theory::Slot chordToSlot (int root, int quality, double bars, int key, int mode);

/** The loop as a chain in the key: equal neighbours merged up to 4 bars, at most 32 slots. */
theory::Progression toProgression (const Loop& loop, int key, int mode);

/** The chains of the analysis and where they start. */
struct ChainParts
{
    std::vector<theory::Progression> parts; // in the order of their first bars in the song
    std::vector<double> partStarts;         // seconds, parallel to parts
    theory::Progression progression;        // parts[0]
    double startTime = 0.0;                 // partStarts[0]
    int bars = 0;                           // chainBars (progression): halves to even; 0 when empty
    bool ok = false;
    juce::String error;                     // "chords" when the chain came out empty
};

/** Turns the loops (sorted by first bar unless it is the fallback) into chains and start times. phase is the
    bar grid's phase in force, first the song beat of decoder beat 0, beatTimes every beat of the song. */
ChainParts buildChains (std::vector<Loop> loops, bool fallback, int key, int mode, int phase, int first,
                        const std::vector<double>& beatTimes);

} // namespace audiochords
