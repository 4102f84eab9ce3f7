/*
 * Checks the translation tables of languages 2 to 7, both as raw rows and through the functions
 * that look texts up. Translation has two stages: a first table turns Russian into English, and a
 * table per language turns that English into the target text. The keys of those second tables are
 * therefore worked out here from the first table's values and the English help pages. The tests
 * then compare form, key sets, fixed wordings and help texts with that, and finally ask for one
 * table from two threads at once.
 */
#include <localisation/localisation.h>

#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <set>
#include <string>
#include <string_view>
#include <thread>

namespace
{
    // Languages 0 (Russian) and 1 (English) need no second table, so the loops below start at 2.
    // The order is Spanish, German, French, Italian, Japanese, Chinese.
    constexpr int firstTableLanguage = 2;
    constexpr int lastTableLanguage = 7;

    // Counts matches that do not overlap, as the search goes on behind the sign just found. The
    // sign must not be empty: the position would then never move on and the loop would not end.
    int occurrences (std::string_view text, std::string_view sign)
    {
        int count = 0;
        for (auto at = text.find (sign); at != std::string_view::npos; at = text.find (sign, at + sign.size()))
            ++count;
        return count;
    }

    // Finds blanks that look like a plain space, or like nothing, in an editor. Space and line
    // feed are let through first, because isWhitespace would report them too. The listed code
    // points add no-break and zero-width characters, which a whitespace test need not cover.
    bool isUnusualSpace (juce::juce_wchar c)
    {
        if (c == ' ' || c == '\n')
            return false;

        return juce::CharacterFunctions::isWhitespace (c) || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200d)
            || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x2060 || c == 0x3000 || c == 0xfeff;
    }

    /** "▶  Play": a sign, then two blanks, that a translation keeps in place. */
    juce::String leadingSymbol (const juce::String& english)
    {
        // For "▶  Play" this gives "▶  ", three characters. An empty text gives an empty result:
        // its first character reads as 0, and the substring then is not two blanks.
        const auto first = english[0];
        if (first != ' ' && ! juce::CharacterFunctions::isLetterOrDigit (first) && english.substring (1, 3) == "  ")
            return english.substring (0, 3);

        return {};
    }

    /** Every colon that ends a word or the text has a blank before it. */
    bool colonsHaveBlankBefore (std::string_view text)
    {
        for (auto at = text.find (':'); at != std::string_view::npos; at = text.find (':', at + 1))
        {
            // A colon inside a word, as in "4:3", is passed over. "Tonalité :" passes and
            // "Tonalité:" fails, as does a text that is just ":", which has nothing before it.
            const bool endsWord = at + 1 == text.size() || text[at + 1] == ' ' || text[at + 1] == '\n';
            if (endsWord && (at == 0 || text[at - 1] != ' '))
                return false;
        }
        return true;
    }

    /** The keys every language table holds: each English text of the first table and each help text. */
    std::set<std::string_view> expectedKeys()
    {
        // The set drops repeats, such as the " beats" that two Russian rows share. It holds views
        // and not copies, so the texts of the rows and pages must outlive it.
        std::set<std::string_view> keys;
        for (const auto& row : russianToEnglishRows())
            keys.insert (row.value);

        for (const auto& page : englishHelpPages())
        {
            keys.insert (page.title);
            keys.insert (page.body);
        }
        return keys;
    }

    juce::String inLanguage (int language, const char* english)
    {
        // The override lasts until the function returns. The result is built before the scope
        // ends, so it is still looked up in the requested language.
        ScopedLanguageOverride scope (language);
        return localiseFromEnglish (english);
    }
}

TEST (LanguageTables, EveryRowFollowsTheFormRules)
{
    // Counts rows over the six tables, so that the loops cannot pass by having nothing to check.
    int checked = 0;
    for (int language = firstTableLanguage; language <= lastTableLanguage; ++language)
    {
        const bool eastAsian = language == 6 || language == 7;

        for (const auto& row : languageRows (language))
        {
            const std::string_view english (row.key), translated (row.value);
            const auto text = juce::String::fromUTF8 (row.value);
            SCOPED_TRACE (std::to_string (language) + ": " + row.key + " -> " + row.value);
            ++checked;

            ASSERT_FALSE (translated.empty());
            // Compared in both directions: a blank at the front, as in " bar", may be neither lost
            // nor added.
            EXPECT_EQ (english.starts_with (' '), translated.starts_with (' '));

            // Line breaks must match in number, with one exception: Japanese and Chinese write the
            // circle of fifths as a single short word, "五度圏" or "五度圈", with no break.
            if (! (eastAsian && english == "circle of\nfifths"))
            {
                EXPECT_EQ (occurrences (english, "\n"), occurrences (translated, "\n"));
            }

            for (const auto* sign : { "⌘", "…", "▾" })
                EXPECT_EQ (occurrences (english, sign), occurrences (translated, sign)) << sign;

            // The symbol is taken from the English key, so a translation that changes the sign or
            // drops one of the two blanks fails here.
            if (const auto symbol = leadingSymbol (juce::String::fromUTF8 (row.key)); symbol.isNotEmpty())
            {
                EXPECT_TRUE (text.startsWith (symbol));
            }

            // Walks whole characters and not bytes; the code points in isUnusualSpace would not be
            // recognised in single UTF-8 bytes.
            for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
                EXPECT_FALSE (isUnusualSpace (*p)) << "U+" << juce::String::toHexString ((int) *p);

            EXPECT_EQ (occurrences (english, "Quorvelle"), occurrences (translated, "Quorvelle"));

            // Language 4 is French, which sets a blank before a colon.
            if (language == 4)
            {
                EXPECT_TRUE (colonsHaveBlankBefore (translated));
            }

            // Chord numerals are the same in each language, so this row must map to itself.
            if (english == "ii – V")
            {
                EXPECT_EQ (translated, english);
            }
        }
    }

    // With 821 keys this is 6 * 821 = 4926 rows. Adding a text to the first table or the help
    // pages calls for a row in all six languages.
    EXPECT_EQ (checked, 6 * (int) expectedKeys().size());
}

TEST (LanguageTables, EveryTableHoldsExactlyTheExpectedKeys)
{
    const auto keys = expectedKeys();
    // The first table has 791 different English texts, and 18 help pages add 36 titles and bodies.
    // That makes 827, of which 6 repeat a text already in the set. The number has to be changed
    // along with the texts.
    ASSERT_EQ (keys.size(), 821u);

    for (int language = firstTableLanguage; language <= lastTableLanguage; ++language)
    {
        SCOPED_TRACE (language);
        const auto& table = languageTable (language);

        // Equal size and every key found together leave no room for an extra key. The row count is
        // compared as well, since a key repeated in the rows would vanish in the table.
        EXPECT_EQ (table.size(), keys.size());
        EXPECT_EQ (languageRows (language).size(), keys.size());
        for (const auto key : keys)
            EXPECT_NE (findTranslation (table, key), nullptr) << key;
    }
}

TEST (LanguageTables, GivenRowsStandByteForByte)
{
    struct Case
    {
        const char* english;
        // In language order from 2, so the entry for language 4 stands at index 2.
        std::array<const char*, 6> translations;
    };

    const Case cases[] {
        { "Major (Ionian)",
          { "Mayor (jónico)", "Dur (ionisch)", "Majeur (ionien)", "Maggiore (ionico)", "長調（イオニアン）", "大调（伊奥尼亚）" } },
        { "Minor (Aeolian)",
          { "Menor (eólico)", "Moll (äolisch)", "Mineur (éolien)", "Minore (eolio)", "短調（エオリアン）", "小调（爱奥利亚）" } },
        { "Dorian",
          { "Dórico", "Dorisch", "Dorien", "Dorico", "ドリアン", "多利亚" } },
        { "Phrygian",
          { "Frigio", "Phrygisch", "Phrygien", "Frigio", "フリジアン", "弗里几亚" } },
        { "Lydian",
          { "Lidio", "Lydisch", "Lydien", "Lidio", "リディアン", "利底亚" } },
        { "Mixolydian",
          { "Mixolidio", "Mixolydisch", "Mixolydien", "Misolidio", "ミクソリディアン", "混合利底亚" } },
        { "Locrian",
          { "Locrio", "Lokrisch", "Locrien", "Locrio", "ロクリアン", "洛克里亚" } },
        { "Harmonic minor",
          { "Menor armónica", "Harmonisch Moll", "Mineur harmonique", "Minore armonica", "ハーモニック・マイナー", "和声小调" } },
        { "Melodic minor",
          { "Menor melódica", "Melodisch Moll", "Mineur mélodique", "Minore melodica", "メロディック・マイナー", "旋律小调" } },
        { " bar",
          { " compás", " Takt", " mes.", " batt.", " 小節", " 小节" } },
        { " beats",
          { " tiempos", " Schläge", " temps", " movimenti", " 拍", " 拍" } },
        { " chords selected",
          { " acordes seleccionados", " Akkorde ausgewählt", " accords sélectionnés", " accordi selezionati", " 個のコードを選択中", " 个和弦已选中" } },
        { "of",
          { "de", "von", "sur", "di", "/", "/" } },
        { "circle of\nfifths",
          { "círculo de\nquintas", "Quinten-\nzirkel", "cycle des\nquintes", "circolo delle\nquinte", "五度圏", "五度圈" } },
        { "Key:",
          { "Tonalidad:", "Tonart:", "Tonalité :", "Tonalità:", "キー：", "调：" } },
        { "▶  Play",
          { "▶  Reproducir", "▶  Abspielen", "▶  Lecture", "▶  Play", "▶  再生", "▶  播放" } },
        { "How to use Quorvelle",
          { "Cómo usar Quorvelle", "So benutzt du Quorvelle", "Comment utiliser Quorvelle", "Come usare Quorvelle", "Quorvelle の使い方", "如何使用 Quorvelle" } },
        { "Quorvelle score",
          { "Partitura de Quorvelle", "Quorvelle-Noten", "Partition Quorvelle", "Spartito Quorvelle", "Quorvelle の楽譜", "Quorvelle 乐谱" } },
        { "In short",
          { "En resumen", "Kurz gesagt", "En bref", "In breve", "概要", "简介" } },
    };

    for (const auto& c : cases)
    {
        for (int language = firstTableLanguage; language <= lastTableLanguage; ++language)
        {
            const auto* expected = c.translations[(size_t) (language - firstTableLanguage)];
            SCOPED_TRACE (std::to_string (language) + ": " + c.english);

            const auto* value = findTranslation (languageTable (language), c.english);
            // Stops the test on a missing row, because the next line builds a string_view, which
            // must not be given a null pointer.
            ASSERT_NE (value, nullptr);
            // Views compare the bytes; two plain char pointers would be compared by address. The
            // line after it asks for the same text through the override and the public lookup.
            EXPECT_EQ (std::string_view (value), std::string_view (expected));
            EXPECT_EQ (inLanguage (language, c.english), juce::String::fromUTF8 (expected));
        }
    }
}

TEST (LanguageTables, SpotChecksThroughBothStages)
{
    {
        ScopedLanguageOverride german (3);
        EXPECT_EQ (localise ("Мажор (ионийский)"), "Dur (ionisch)");
        EXPECT_EQ (localise ("круг\nквинт"), "Quinten-\nzirkel");
    }
    {
        ScopedLanguageOverride japanese (6);
        EXPECT_EQ (localise ("круг\nквинт"), juce::String::fromUTF8 ("五度圏"));
        // Russian text given to the second stage matches no English key and comes back as it went
        // in.
        EXPECT_EQ (localiseFromEnglish ("Лад"), juce::String::fromUTF8 ("Лад"));
    }
    for (int language = firstTableLanguage; language <= lastTableLanguage; ++language)
    {
        SCOPED_TRACE (language);
        ScopedLanguageOverride scope (language);

        // The standalone menu bar's bare "File" is translated like the other menu texts.
        EXPECT_EQ (localise ("Файл"), juce::String::fromUTF8 (findTranslation (languageTable (language), "File")));
        EXPECT_EQ (localise ("ii – V"), juce::String::fromUTF8 ("ii – V"));
        EXPECT_EQ (localiseFromEnglish (nullptr), juce::String());
        // The first table has " доля" with its leading blank, but not the bare word, so neither
        // stage changes it.
        EXPECT_EQ (localise ("доля"), juce::String::fromUTF8 ("доля"));
    }
}

TEST (LanguageTables, HelpPagesAreTranslatedInEveryLanguage)
{
    const auto russian = russianHelpPages();
    const auto english = englishHelpPages();
    ASSERT_EQ (russian.size(), 18u);
    ASSERT_EQ (english.size(), 18u);

    for (int language = firstTableLanguage; language <= lastTableLanguage; ++language)
    {
        for (size_t i = 0; i < english.size(); ++i)
        {
            SCOPED_TRACE (std::to_string (language) + ": " + english[i].title);
            // A body equal to the English one would mean a missing or untranslated row. Titles are
            // not held to this.
            EXPECT_NE (inLanguage (language, english[i].body), juce::String::fromUTF8 (english[i].body));
            // 0x2318 is the "⌘" sign: a translated page must mention the key exactly when the
            // English page does.
            EXPECT_EQ (juce::String::fromUTF8 (english[i].body).containsChar (0x2318),
                       inLanguage (language, english[i].body).containsChar (0x2318));
        }
    }

    EXPECT_STREQ (english[0].title, "In short");
    EXPECT_EQ (inLanguage (1, english[0].title), "In short");
}

TEST (LanguageTables, ThreadsAskingForOneLanguageAtOnceShareOneTable)
{
    for (int language = firstTableLanguage; language <= lastTableLanguage; ++language)
    {
        SCOPED_TRACE (language);
        // Holds both threads until the other has arrived, so that their calls to languageTable
        // fall as close together as possible.
        std::latch start (2);
        const TranslationTable* seen[2] {};
        std::size_t sizes[2] {};

        auto ask = [&] (int slot)
        {
            start.arrive_and_wait();
            const auto& table = languageTable (language);
            // Each thread writes its own slot, and the slots are read after both joins, so no lock
            // is needed. The size is taken inside the thread to catch a table handed out before it
            // is filled.
            seen[slot] = &table;
            sizes[slot] = table.size();
        };

        std::thread first (ask, 0), second (ask, 1);
        first.join();
        second.join();

        EXPECT_EQ (seen[0], seen[1]);
        EXPECT_EQ (sizes[0], languageRows (language).size());
        EXPECT_EQ (sizes[1], sizes[0]);
    }
}
