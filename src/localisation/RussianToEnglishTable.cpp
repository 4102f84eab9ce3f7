#include "RussianToEnglishTable.h"

const TranslationTable& russianToEnglishTable()
{
    // A throwing build leaves the static unbuilt, so the next call starts again.
    static const TranslationTable table = makeTranslationTable (russianToEnglishRows());
    return table;
}
