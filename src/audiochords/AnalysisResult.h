#pragma once

#include "Segment.h"

#include <theory/theory.h>

#include <juce_core/juce_core.h>

#include <vector>

namespace audiochords
{

/** The short codes of Result::error; a failed record always has ok == false. */
namespace errors
{
    inline constexpr const char* tooShort = "short";  // less than 0.3 s of signal (or of MIDI notes)
    inline constexpr const char* silent = "silent";   // no beat interval carries chroma energy
    inline constexpr const char* noChords = "chords"; // the chain came out empty
    inline constexpr const char* format = "format";   // the file cannot be opened or read
    inline constexpr const char* empty = "empty";     // the MIDI file has no pitched note
    inline constexpr const char* cancelled = "cancelled"; // the job was told to stop before it finished
}

/** The outcome of one analysis: a plain value, copied whole. A failed record keeps the defaults apart from error
    and what the stages before the failure wrote (a "silent" record keeps its tempo). */
struct Result
{
    bool ok = false;                           // a chain was found
    juce::String error;                        // one of errors::..., empty while nothing failed
    int key = 0;                               // tonic pitch class, 0 = C
    int mode = 0;                              // 0 major, 1 minor
    double tempo = 120.0;                      // BPM, not rounded
    theory::Progression progression;           // the found chain, equal to parts[0]
    int gridBars = 0;                          // 4-beat bars laid by the bar grid
    int bars = 0;                              // length of progression in bars (chainBars); 0 on failure
    double startTime = 0.0;                    // seconds; start of the first part
    int loopBars = 0;                          // bars of the first repeated part
    double loopCoverage = 0.0;                 // share of the song's bars covered by the first part
    std::vector<double> downbeats;             // seconds of each downbeat of the bar grid
    std::vector<theory::Progression> parts;    // one chain per repeated part, in order of first appearance
    std::vector<double> partStarts;            // seconds at which each part starts, parallel to parts
    int chordVocabulary = 0;                   // candidates kept by the vocabulary restriction; 0 when none
    std::vector<Segment> segments;             // chords over time
};

} // namespace audiochords
