#pragma once

#include "Slot.h"
