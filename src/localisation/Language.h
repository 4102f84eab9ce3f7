#pragma once

#include <atomic>

/** [any thread] The interface language of the whole process, 0 at start: 0 Russian (the source texts), 1 English,
    2 Spanish, 3 German, 4 French, 5 Italian, 6 Japanese, 7 Chinese (simplified); any other value acts as English.
    Written (sequentially consistent) only by the editor that (re)builds its main panel; read by currentLanguage and
    by code that ignores thread overrides.
*/
extern std::atomic<int> languageIndex;

/** [any thread] The language in force on the calling thread: its override when one is set, else languageIndex. */
int currentLanguage() noexcept;

//==============================================================================
/** While it lives, makes the calling thread look texts up in the given language; scopes nest last-in, first-out
    and never affect another thread.
*/
class ScopedLanguageOverride
{
public:
    explicit ScopedLanguageOverride (int language) noexcept;
    ~ScopedLanguageOverride() noexcept;

    ScopedLanguageOverride (const ScopedLanguageOverride&) = delete;
    ScopedLanguageOverride& operator= (const ScopedLanguageOverride&) = delete;

private:
    int savedOverride;
};
