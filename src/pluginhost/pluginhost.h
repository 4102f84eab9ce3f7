#pragma once

#include "KnownPlugins.h"
#include "Slot.h"
