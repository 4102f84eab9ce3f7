#pragma once

// Built-in instruments: the synthesis engines of the voices.
#include "AnalogPreset.h"
#include "EngineNote.h"
#include "FmPreset.h"
#include "LowpassFilter.h"
#include "Oscillator.h"
#include "Saturation.h"
#include "SynthEngine.h"

// The samples file, the sample loader and the drum kits.
#include "SamplesIndex.h"
#include "OggDecoding.h"
#include "LoaderThread.h"
#include "PublishedSlots.h"
#include "SampledRows.h"
#include "SampledInstrument.h"
#include "SamplePreparation.h"
#include "SampleBank.h"
#include "DrumKits.h"
#include "DrumSynthesis.h"
#include "DrumShaping.h"
#include "DrumKitLoading.h"
#include "DrumBank.h"
#include "SharedLoaders.h"
