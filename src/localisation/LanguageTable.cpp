/*
 * Maps a language number to its rows and to a lookup table built from them on first use. The two
 * switches must list the same numbers: one left out of languageRows would get an empty table.
 */
#include "LanguageTable.h"

#include "translations/LanguageRows.h"

std::span<const TranslationLiteral> languageRows (int language) noexcept
{
    switch (language)
    {
        case 2: return spanishRows();
        case 3: return germanRows();
        case 4: return frenchRows();
        case 5: return italianRows();
        case 6: return japaneseRows();
        case 7: return chineseRows();
        default: return {};
    }
}

namespace
{
    // The language is a template argument so that each one has its own static table, built under
    // the compiler's lock for local statics. If building throws, the next call tries again.
    template <int language>
    const TranslationTable& tableOf()
    {
        static const TranslationTable table = makeTranslationTable (languageRows (language));
        return table;
    }
}

const TranslationTable& languageTable (int language)
{
    switch (language)
    {
        case 2: return tableOf<2>();
        case 3: return tableOf<3>();
        case 4: return tableOf<4>();
        case 5: return tableOf<5>();
        case 6: return tableOf<6>();
        case 7: return tableOf<7>();
        default: break;
    }

    static const TranslationTable empty;
    return empty;
}
