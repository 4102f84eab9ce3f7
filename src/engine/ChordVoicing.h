#pragma once

#include <state/state.h>
#include <theory/theory.h>

/** The voiced pitches of one chord: the chord part's pitches, the bass part's starting pitch and the melody
    ceiling the step notes keep chord pitches below. Fixed-size; safe on the audio thread. */
struct ChordVoicing
{
    static constexpr int maxNotes = 8;

    int count = 0;                  // chord pitches in notes, 0..8
    int notes[maxNotes] {};         // ascending, no two equal
    int bassNote = -1;              // lowest pitch at or above bassLo of the chord's bass (or root)
    int ceiling = 128;              // lowest melody pitch over the slot when put under the melody, else 128

    /** The bass note, then the chord's other tones above it within an octave. Returns the count (at least 1). */
    int bassTones (const theory::Chord& chord, int (&out)[maxNotes]) const noexcept;

    /** The pitches a chord layer that wants `voices` tones plays, ascending, or from the top when wrapDown.
        Returns the count. */
    int chordTones (const theory::Chord& chord, int voices, bool wrapDown, int (&out)[maxNotes]) const noexcept;
};

/** The range a voicing is placed in; each high end is at least lo + 11. */
struct VoicingRange
{
    int chordLo = (int) ParameterIds::defaults::chordLo;
    int chordHi = (int) ParameterIds::defaults::chordHi;
    int bassLo = (int) ParameterIds::defaults::bassLo;
};

/** The intervals a chord is voiced with: all of them up to five tones; six- and seven-tone chords leave out
    the fifth (and the third of an eleventh chord). Returns the count. */
int voicingTones (const theory::Chord& chord, int (&out)[ChordVoicing::maxNotes]) noexcept;

/** The fifth's pitch class: root + the chord's third interval when that is 6, 7 or 8, else root + 7. */
int fifthPitchClass (const theory::Chord& chord) noexcept;

/** First stage without voice leading: the chord from the lowest root in range, inverted, folded into range. */
void closeVoicing (ChordVoicing& out, const theory::Chord& chord, int inversion, const VoicingRange& range) noexcept;

/** First stage with voice leading: the rotation and octave that moves least from previous; the inversion is
    used only when there is nothing to lead from or nothing fits the range. */
void voiceLeadVoicing (ChordVoicing& out, const theory::Chord& chord, const ChordVoicing& previous,
                       const VoicingRange& range, int inversion) noexcept;

/** The "voicing" choice (0 close, 1 wide, 2 without fifth, 3 empty fifths) applied to a first stage. */
void applyVoicing (ChordVoicing& out, const ChordVoicing& firstStage, const theory::Chord& chord, int voicing,
                   const VoicingRange& range) noexcept;
