#pragma once

#include "CPLookAndFeel.h"
#include "Favourites.h"
#include "FontCoverage.h"
#include "Painting.h"
#include "Skin.h"
#include "UiTypefaces.h"
#include "widgets/MenuCheckRow.h"
#include "widgets/PickerEntry.h"
#include "widgets/SearchPicker.h"
#include "widgets/SearchableCombo.h"
#include "widgets/SectionButton.h"
#include "widgets/StepCombo.h"
