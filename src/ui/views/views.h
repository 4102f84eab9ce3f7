#pragma once

// The editing views: the chord sources, the chain strip, the bar-lock strip and the modulation view, with the
// drag description and the previews they share, and the overlay editors of the user style and the user melody
// rhythm.
#include "ChordPreview.h"
#include "DragDescription.h"
#include "chordsources/CadenceKeys.h"
#include "chordsources/ChordSourceView.h"
#include "chordsources/PaletteView.h"
#include "chordsources/CircleView.h"
#include "chordsources/CadenceView.h"
#include "chordsources/OutsideView.h"
#include "chordsources/ExploreView.h"
#include "progression/ProgressionView.h"
#include "progression/StripEditing.h"
#include "progression/StripGeometry.h"
#include "progression/StripMenus.h"
#include "barlock/BarLockCells.h"
#include "barlock/BarLockStrip.h"
#include "modulation/ModulationRoutes.h"
#include "modulation/ModulateView.h"
#include "editors/EditorMeter.h"
#include "editors/EditorOverlayFrame.h"
#include "editors/RhythmEditor.h"
#include "editors/RhythmFromMelody.h"
#include "editors/RhythmGrid.h"
#include "editors/StyleEditor.h"
#include "editors/StyleGrid.h"
