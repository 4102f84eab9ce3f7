#pragma once

#include "ChordVoicing.h"

#include <state/state.h>
#include <theory/theory.h>

#include <cstdint>

/** The settings of one note-generation pass. The audio block fills one per block; the views' note lists and the
    chain export fill their own. Everything it points to belongs to the caller and outlives the pass. */
struct PatternContext
{
    const theory::Progression* chain = nullptr;
    const styles::Style* style = nullptr;
    /** The bass rhythm chosen by "bassStyle", or null: the style's own bass layer plays. */
    const styles::Layer* bassRhythm = nullptr;
    /** Swing is not applied (the score's render). */
    bool straightTiming = false;
    int key = 0;
    int mode = 0;
    int chordLo = (int) ParameterIds::defaults::chordLo;
    int chordHi = (int) ParameterIds::defaults::chordHi;       // at least chordLo + 11
    int bassLo = (int) ParameterIds::defaults::bassLo;
    int bassHi = (int) ParameterIds::defaults::bassHi;        // at least bassLo + 11
    bool voiceLead = false;
    int velocity = (int) ParameterIds::defaults::velocity;
    int bassVelocity = (int) ParameterIds::defaults::bassVelocity;
    float swing = 0.0f;
    float humanize = 0.0f;
    float humanizeVel = 0.0f;
    double barLength = 4.0;
    double beatLength = 1.0;
    /** Chain bar b stands at host position (b - anchorBar) * barLength + anchorPpq. */
    double anchorPpq = 0.0;
    double anchorBar = 0.0;
    /** 0 close, 1 wide, 2 without fifth, 3 empty fifths. */
    int voicing = 0;
    /** The composed melody the chords stay under, or null. */
    const melody::Note* melodyNotes = nullptr;
    int melodyCount = 0;
    /** Change counter of the published melody; 0 in offline passes. */
    int melodyVersion = 0;

    /** The chord range and the bass floor that voicings are placed in. */
    VoicingRange voicingRange() const noexcept          { return { chordLo, chordHi, bassLo }; }

    /** The chain's length in bars (0 for an empty chain). */
    double totalBars() const noexcept;

    /** Host position of the start of chain bar bar. */
    double positionOfBar (double bar) const noexcept  { return (bar - anchorBar) * barLength + anchorPpq; }

    /** Chain bar (over all passes) at host position ppq. */
    double barAt (double ppq) const noexcept           { return anchorBar + (ppq - anchorPpq) / barLength; }
};

/** One sounding of one chain slot. */
struct SlotSpan
{
    int slot = 0;
    double start = 0.0;     // host positions in quarter notes
    double end = 0.0;
    std::int64_t pass = 0;  // whole chain passes played before this one
};
