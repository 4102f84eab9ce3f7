/*
 * Supplies the sound list's grouping as headings with sound numbers, where the order of groups and
 * numbers is deliberate data rather than sorted, and no number stands in two groups.
 */
#include "ControlValues.h"

namespace controlvalues
{
    const std::vector<SoundCategory>& soundCategories()
    {
        // Built on the first call and kept until exit, so callers may hold the returned reference.
        static const std::vector<SoundCategory> categories {
            { "Клавишные", { 0, 1, 2, 3, 4, 8, 55, 51, 11, 12 } },
            { "Гитары", { 5, 6, 48, 49, 54 } },
            { "Струнные", { 7, 41, 42, 43, 44, 45, 16, 46, 13 } },
            { "Аккордеон и духовые", { 9, 50, 10, 61 } },
            { "Медные духовые", { 56, 57, 58, 59 } },
            { "Хор и пэды", { 14, 15 } },
            { "Синтезаторы", { 19, 20, 21, 22, 23 } },
            { "Винтажные синтезаторы", { 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40 } },
        };
        return categories;
    }
}
