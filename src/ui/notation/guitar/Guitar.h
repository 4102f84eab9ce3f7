#pragma once

// Fretted-instrument chord shapes for the chord diagrams and the score's guitar modes: the guitar's best shape
// and its variants up the neck, and the same for the ukulele. Pure functions of the chord, memoised for the life
// of the process on the message thread.

#include "Shape.h"
#include "GuitarShapes.h"
#include "UkuleleShapes.h"
