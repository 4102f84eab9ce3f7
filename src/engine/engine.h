#pragma once

#include "Ring.h"
#include "Transport.h"
#include "BassRhythms.h"
#include "ChordPlayerProcessor.h"
#include "ShowMessage.h"
