#pragma once

#include "HelpPages.h"
#include "Language.h"
#include "LanguageTable.h"
#include "Localise.h"
#include "RussianToEnglishTable.h"
#include "TranslationPair.h"
#include "TranslationTable.h"
