#pragma once

// Built-in instruments: the synthesis engines of the voices.
#include "AnalogPreset.h"
#include "EngineNote.h"
#include "FmPreset.h"
#include "LowpassFilter.h"
#include "Oscillator.h"
#include "Saturation.h"
#include "SynthEngine.h"
