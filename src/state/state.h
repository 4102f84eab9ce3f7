#pragma once

#include "ParameterIds.h"
#include "ChoiceLists.h"
#include "ParameterLayout.h"
#include "AppPreferences.h"
