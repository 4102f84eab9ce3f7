/*
 * Builds the hash tables for translations from literal rows, by way of owned entries, and looks
 * texts up in them.
 */
#include "TranslationTable.h"

TranslationTable makeTranslationTable (std::vector<TranslationPair> entries)
{
    TranslationTable table;
    table.reserve (entries.size());

    // try_emplace leaves an existing key alone: rows A to x and then A to y keep x.
    for (auto& entry : entries)
        table.try_emplace (std::move (entry.key), entry.value);

    return table;
}

TranslationTable makeTranslationTable (std::span<const TranslationLiteral> rows)
{
    std::vector<TranslationPair> entries;
    entries.reserve (rows.size());

    for (const auto& row : rows)
        entries.push_back (makeTranslationPair (row.key, row.value));

    return makeTranslationTable (std::move (entries));
}

const char* findTranslation (const TranslationTable& table, std::string_view text) noexcept
{
    // The transparent hash lets find take the view directly. The pointer returned is the
    // literal's, not a copy.
    const auto found = table.find (text);
    return found != table.end() ? found->second : nullptr;
}
