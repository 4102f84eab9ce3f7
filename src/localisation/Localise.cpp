/*
 * Looks a text up in up to two steps, Russian to English and then English to the current language,
 * falling back to the text at hand on a miss.
 */
#include "Localise.h"

#include "Language.h"
#include "LanguageTable.h"
#include "RussianToEnglishTable.h"

namespace
{
    bool hasLanguageTable (int language) noexcept
    {
        return language >= 2 && language <= 7;
    }
}

juce::String localise (const char* russianText)
{
    if (russianText == nullptr)
        return {};

    // The null test has to come first, because both fromUTF8 and the lookup read the text up to
    // its NUL.
    if (currentLanguage() == 0)
        return juce::String::fromUTF8 (russianText);

    const auto* english = findTranslation (russianToEnglishTable(), russianText);
    // A Russian text without an English row goes on as it is, and comes back unchanged if the next
    // table lacks it too.
    return localiseFromEnglish (english != nullptr ? english : russianText);
}

juce::String localiseFromEnglish (const char* englishText)
{
    if (englishText == nullptr)
        return {};

    const auto language = currentLanguage();
    if (! hasLanguageTable (language))
        return juce::String::fromUTF8 (englishText);

    const auto* translated = findTranslation (languageTable (language), englishText);
    return juce::String::fromUTF8 (translated != nullptr ? translated : englishText);
}
