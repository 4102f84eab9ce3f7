#pragma once

#include "TranslationPair.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/** A row of a translation list as the program stores it: two NUL-terminated UTF-8 literals. */
struct TranslationLiteral
{
    const char* key;
    const char* value;
};

/** Hashes owned keys and looked-up views alike, so a lookup never copies the text. */
struct TranslationKeyHash
{
    using is_transparent = void;

    std::size_t operator() (std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

/** A translation table: whole texts matched byte for byte, each key once. Read-only once built. */
using TranslationTable = std::unordered_map<std::string, const char*, TranslationKeyHash, std::equal_to<>>;

/** Builds a table from entries in their order; a key that repeats keeps the value of its first entry. */
TranslationTable makeTranslationTable (std::vector<TranslationPair> entries);

/** Makes the entries of a literal list in its order (see makeTranslationPair) and builds the table from them. */
TranslationTable makeTranslationTable (std::span<const TranslationLiteral> rows);

/** [any thread] The translation of the whole text, or nullptr when the table has no row for it. */
const char* findTranslation (const TranslationTable& table, std::string_view text) noexcept;
