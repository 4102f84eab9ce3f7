#pragma once

#include "CPLookAndFeel.h"
#include "Favourites.h"
#include "FontCoverage.h"
#include "MenuCheckRow.h"
#include "Painting.h"
#include "PickerEntry.h"
#include "SearchPicker.h"
#include "SearchableCombo.h"
#include "SectionButton.h"
#include "Skin.h"
#include "StepCombo.h"
#include "UiTypefaces.h"
