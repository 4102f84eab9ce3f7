#pragma once

// Audio chord analysis, the chord stages: the chord candidates and their score, the decoding of one chord per
// beat, the bar grid, the repeated parts, the phrase start of each part and the chains built from them. Free
// functions over plain values; each analysis runs on its own thread and shares only read-only tables.

#include "Rounding.h"
#include "ChordCandidates.h"
#include "ChordDecoding.h"
#include "BarGrid.h"
#include "RepeatedParts.h"
#include "PhraseStart.h"
#include "ChainBuilding.h"
