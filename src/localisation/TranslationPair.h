#pragma once

#include <string>

/** One entry of a translation list: an owned copy of the text looked up, and the translation's literal. */
struct TranslationPair
{
    /** The looked-up text's UTF-8 bytes, exactly as written. */
    std::string key;

    /** The translation: a NUL-terminated UTF-8 literal that lives for the whole process; never copied or freed. */
    const char* value = nullptr;
};

/** Copies the key's bytes (up to its NUL) into a new entry and keeps the value's address as it is. */
TranslationPair makeTranslationPair (const char* key, const char* value);
