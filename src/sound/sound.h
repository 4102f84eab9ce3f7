#pragma once

// Built-in instruments: the instrument table, the synthesis engines of the voices.
#include "InstrumentTable.h"
#include "AnalogPreset.h"
#include "EngineNote.h"
#include "FmPreset.h"
#include "LowpassFilter.h"
#include "Oscillator.h"
#include "SynthEngine.h"
