#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace audiochords
{

/** What the caller knows about a signal before it is analysed.
    Audio file: {0, false, false, file name}; side-chain: {host tempo, true, false, ""};
    MIDI file: {file tempo or 0, tempo > 0, tempo > 0, file name}. */
struct Hints
{
    double tempo = 0.0;         // BPM known from outside; 0 when none
    bool tempoKnown = false;    // the tempo hint is to be used
    bool gridFromStart = false; // the beats lie on a fixed grid from time 0 at the hint's tempo
    juce::String name;          // file name without extension; its words may name a tempo or a key
};

/** A tempo hint counts when it is a positive number; zero, negative and non-finite values (a MIDI tempo of zero
    microseconds per beat reads as infinite) count as no hint. */
inline bool isUsableTempo (double bpm) noexcept
{
    return bpm > 0.0 && std::isfinite (bpm);
}

} // namespace audiochords
