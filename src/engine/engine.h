#pragma once

#include "Ring.h"
#include "Transport.h"
#include "BassRhythms.h"
#include "DrumGrooveChoice.h"
#include "Drummer.h"
#include "DrumVoices.h"
#include "ChordPlayerProcessor.h"
#include "MelodyRefresh.h"
#include "ShowMessage.h"
