#pragma once

// The musical model: pitch classes, modes, chord qualities, slots and chains, chain edits, chord names, the
// progression text, the progression library and the automatic melody. Plain values and free functions; the chord
// functions are safe on the audio thread.
//
// Accompaniment styles and their pattern notation, drum grooves, the default groove of each meter and the
// fixed time signatures. Catalogues are built once on first use and read lock-free from any thread.
//
// The user's own melody rhythm and style grid, their files, and the lock-free install of the user style.

#include "Notes.h"
#include "Modes.h"
#include "ChordQualities.h"
#include "Chord.h"
#include "ChordScale.h"
#include "MelodyCorrection.h"
#include "Slot.h"
#include "ChainEdits.h"
#include "Progression.h"
#include "ChordNames.h"
#include "ProgressionText.h"
#include "Library.h"
#include "Melody.h"
#include "MelodyRandom.h"

#include "TimeSignatures.h"
#include "Layer.h"
#include "Style.h"
#include "StyleSource.h"
#include "Groove.h"
#include "MeterGroove.h"
#include "DrumPieces.h"

#include "JsonParse.h"
#include "UserRhythm.h"
#include "UserRhythmState.h"
#include "UserStyleGrid.h"
#include "UserStyleBuild.h"
#include "UserStyleSource.h"
#include "BassRhythms.h"
#include "TextBytes.h"
