#pragma once

#include "ParameterIds.h"
#include "ChoiceLists.h"
#include "ParameterLayout.h"
#include "AppPreferences.h"
#include "FileReplace.h"
#include "PresetCommands.h"
#include "PresetsFolder.h"
#include "ScoreExport.h"
#include "ScorePdf.h"
#include "StateAccess.h"
#include "VstPresetFile.h"
