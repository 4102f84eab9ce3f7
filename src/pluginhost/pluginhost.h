#pragma once

#include "KnownPlugins.h"
#include "Slot.h"
#include "ModuleScan.h"
#include "PluginScan.h"
#include "InstrumentChoices.h"
