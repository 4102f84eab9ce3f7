#pragma once

// The standalone program's parts, for its tests; the program itself is App (App.h).
#include "AppSettingsContent.h"
#include "AudioLog.h"
#include "AudioWatchdog.h"
#include "DiagStatus.h"
#include "DiagThread.h"
#include "EnvironmentSwitches.h"
#include "FeedbackGuard.h"
#include "InstanceLock.h"
#include "Menu.h"
#include "MidiOutRows.h"
