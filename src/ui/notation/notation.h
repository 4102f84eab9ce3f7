#pragma once

// The notation views: the result view (falling notes, chord cards, bass tab) and the on-screen keyboard, with
// the snapshot of engine state they are handed each tick and the pure logic beneath them.

#include "NotationSnapshot.h"
#include "ShapeChoices.h"
#include "ChordDiagrams.h"
#include "BassView.h"
#include "ResultView.h"
#include "KeyboardView.h"
#include "guitar/Guitar.h"
