#pragma once

#include "Library.h"

namespace library
{
    /** The built-in table, copied into the catalogue on its first use. */
    std::vector<Category> makeCategories();
}
