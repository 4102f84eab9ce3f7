#pragma once

#include "GeneratorState.h"
#include "PatternContext.h"

/** The voicing of one sounding of a slot, from the state's cache when nothing that shapes it changed. The
    reference points into the state and stays valid for six further voicings. [any thread, own state] */
const ChordVoicing& chordNotes (GeneratorState& state, const PatternContext& context, const SlotSpan& span) noexcept;
