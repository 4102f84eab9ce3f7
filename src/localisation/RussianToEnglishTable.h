#pragma once

#include "TranslationTable.h"

/** The rows from Russian source texts to English texts, in the order the table is filled. */
std::span<const TranslationLiteral> russianToEnglishRows() noexcept;

/** [any thread] The Russian-to-English table; the first call in the process builds it (other callers wait). */
const TranslationTable& russianToEnglishTable();
