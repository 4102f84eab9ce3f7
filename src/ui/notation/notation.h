#pragma once

// The notation views: the result view (falling notes, chord cards, bass tab), the on-screen keyboard and the
// score (staff, tablature, fingerstyle) with its image for export, each with the snapshot of engine state it is
// handed each tick and the pure logic beneath them.

#include "NotationSnapshot.h"
#include "ShapeChoices.h"
#include "ChordDiagrams.h"
#include "BassView.h"
#include "ResultView.h"
#include "KeyboardView.h"
#include "ScoreSnapshot.h"
#include "ScoreView.h"
#include "ScoreExportSources.h"
#include "guitar/Guitar.h"
