#pragma once

// The editing views: the chord sources and the chain strip, with the drag description they share.
#include "DragDescription.h"
#include "chordsources/CadenceKeys.h"
#include "chordsources/ChordSourceView.h"
#include "chordsources/PaletteView.h"
#include "chordsources/CircleView.h"
#include "chordsources/CadenceView.h"
#include "chordsources/OutsideView.h"
#include "chordsources/ExploreView.h"
#include "progression/ProgressionView.h"
#include "progression/StripGeometry.h"
#include "progression/StripMenus.h"
