#pragma once

#include "SamplesIndex.h"
#include "OggDecoding.h"
#include "SampledRows.h"
#include "SampledInstrument.h"
#include "SamplePreparation.h"
#include "LoaderThread.h"
#include "SampleBank.h"
#include "SharedLoaders.h"
