#pragma once

// Music engraving as plain values: pitch spelling, rhythm notation, the meter and key signature of the score,
// the staff engraver and the line layout. Layout produces values; drawing them is the paint folder's job.

#include "NoteValues.h"
#include "PitchSpelling.h"
#include "KeySignature.h"
#include "ChordSpans.h"
#include "ScoreMeter.h"
#include "RhythmNotation.h"
#include "Drawing.h"
#include "GlyphMetrics.h"
#include "ScoreLine.h"
#include "StaffEngraver.h"
#include "ScoreHeader.h"
#include "ScoreLayout.h"
#include "GlyphNumber.h"
#include "ScoreFrame.h"
#include "PianoScore.h"
#include "PlayPosition.h"
