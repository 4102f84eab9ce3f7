#pragma once

// The musical model: pitch classes, modes, chord qualities, slots and chains, chain edits, chord names and the
// progression text. Plain values and free functions; the chord functions are safe on the audio thread.

#include "Notes.h"
#include "Modes.h"
#include "ChordQualities.h"
#include "Chord.h"
#include "Slot.h"
#include "ChainEdits.h"
#include "Progression.h"
#include "ChordNames.h"
#include "ProgressionText.h"
