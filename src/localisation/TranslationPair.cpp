/*
 * Builds one translation entry; the key must not be null, since std::string reads it up to its
 * NUL.
 */
#include "TranslationPair.h"

TranslationPair makeTranslationPair (const char* key, const char* value)
{
    return { std::string (key), value };
}
