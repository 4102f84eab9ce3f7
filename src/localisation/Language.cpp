/*
 * Resolves the language in force by letting the calling thread's override win over the
 * process-wide index.
 */
#include "Language.h"

std::atomic<int> languageIndex { 0 };

namespace
{
    /** [own thread] The thread's language override; negative means none. */
    thread_local int languageOverride = -1;
}

int currentLanguage() noexcept
{
    const auto overridden = languageOverride;
    // 0 is a real override (Russian), so just negative values fall through to the index.
    return overridden >= 0 ? overridden : languageIndex.load();
}

ScopedLanguageOverride::ScopedLanguageOverride (int language) noexcept
    : savedOverride (languageOverride)
{
    // A negative language lifts an outer override for the length of this scope.
    languageOverride = language;
}

ScopedLanguageOverride::~ScopedLanguageOverride() noexcept
{
    languageOverride = savedOverride;
}
