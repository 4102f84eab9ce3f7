#pragma once

#include "InstrumentTable.h"
