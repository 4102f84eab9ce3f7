#pragma once

#include "../TranslationTable.h"

/** The rows from English texts to each interface language, generated from the .tsv file beside them. */
std::span<const TranslationLiteral> spanishRows() noexcept;
std::span<const TranslationLiteral> germanRows() noexcept;
std::span<const TranslationLiteral> frenchRows() noexcept;
std::span<const TranslationLiteral> italianRows() noexcept;
std::span<const TranslationLiteral> japaneseRows() noexcept;
std::span<const TranslationLiteral> chineseRows() noexcept;
