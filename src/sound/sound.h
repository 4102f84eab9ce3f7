#pragma once

// Built-in instruments: the instrument table, the synthesis engines, the samples file, the sample loader and
// the voices.
#include "InstrumentTable.h"
#include "AnalogPreset.h"
#include "EngineNote.h"
#include "FmPreset.h"
#include "LowpassFilter.h"
#include "Oscillator.h"
#include "SynthEngine.h"
#include "SamplesIndex.h"
#include "OggDecoding.h"
#include "SampledRows.h"
#include "SampledInstrument.h"
#include "SamplePreparation.h"
#include "LoaderThread.h"
#include "SampleBank.h"
#include "SharedLoaders.h"
#include "SamplePlayer.h"
#include "Sound.h"
#include "Voice.h"
