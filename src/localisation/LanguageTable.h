#pragma once

#include "TranslationTable.h"

/** The rows from English texts to one interface language (2 to 7); empty for any other number. */
std::span<const TranslationLiteral> languageRows (int language) noexcept;

/** [any thread] The table from English texts to the given language (2 to 7); the first call for a language builds
    its table (other callers wait). Every other number gives one shared empty table.
*/
const TranslationTable& languageTable (int language);
