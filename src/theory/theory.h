#pragma once

// Accompaniment styles and their pattern notation, drum grooves, the default groove of each meter and the
// fixed time signatures. Catalogues are built once on first use and read lock-free from any thread.

#include "TimeSignatures.h"
#include "Layer.h"
#include "Style.h"
#include "StyleSource.h"
#include "Groove.h"
#include "MeterGroove.h"
