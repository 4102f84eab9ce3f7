/*
 * Checks the building blocks of translation: making a pair, building a table from rows, and
 * finding a text in it. The small tables built here fix the rules for repeated keys and exact
 * matching. The later tests apply them to the real Russian to English table, comparing it with the
 * rows it is built from and asking for it from several threads at once.
 */
#include <localisation/localisation.h>

#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <string_view>
#include <thread>
#include <vector>

namespace
{
    // Turns a null result into a visible marker, as a string_view must not be built from a null
    // pointer.
    std::string_view found (const TranslationTable& table, std::string_view text)
    {
        const auto* value = findTranslation (table, text);
        return value != nullptr ? std::string_view (value) : std::string_view ("<missing>");
    }
}

TEST (TranslationPair, CopiesTheKeyAndKeepsTheValueAddress)
{
    char key[] = "Аккорды → лада…";
    static const char value[] = "Scale chords";

    const auto pair = makeTranslationPair (key, value);
    // Changing the buffer after the pair is made shows whether the key was copied. The value is
    // compared by address, so it is not copied and must live as long as the pair.
    key[0] = 'X';

    EXPECT_EQ (pair.key, "Аккорды → лада…");
    EXPECT_EQ (pair.value, value);
}

TEST (TranslationTable, FirstEntryOfARepeatedKeyWins)
{
    const TranslationLiteral rows[] {
        { "Аккорды лада", "Scale chords" },
        { "Аккорды лада", "Chords of the key" },
    };

    const auto table = makeTranslationTable (rows);

    // The second row is dropped, neither stored beside the first nor written over it.
    EXPECT_EQ (table.size(), 1u);
    EXPECT_EQ (found (table, "Аккорды лада"), "Scale chords");
}

TEST (TranslationTable, MatchesWholeTextsByTheirExactBytes)
{
    const TranslationLiteral rows[] {
        { "Выкл", "Off" },
        { "Выкл (как есть)", "Off (as played)" },
        { " доля", " beat" },
    };

    const auto table = makeTranslationTable (rows);

    EXPECT_EQ (found (table, "Выкл"), "Off");
    EXPECT_EQ (found (table, "Выкл (как есть)"), "Off (as played)");
    EXPECT_EQ (found (table, " доля"), " beat");
    // Near misses: a blank too many or too few, another letter case, a missing last bracket, and
    // the empty text.
    for (const auto* miss : { "Выкл ", "выкл", "доля", " доля ", "Выкл (как есть", "" })
    {
        SCOPED_TRACE (miss);
        EXPECT_EQ (findTranslation (table, miss), nullptr);
    }
}

//==============================================================================
TEST (RussianToEnglishTable, HoldsEveryRowOnceWithItsOwnText)
{
    const auto rows = russianToEnglishRows();
    const auto& table = russianToEnglishTable();

    ASSERT_EQ (rows.size(), 805u);
    // A table keeps one entry per key, so equal sizes mean that no Russian text is repeated in the
    // rows.
    EXPECT_EQ (table.size(), rows.size());

    std::set<std::string_view> english;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.key);
        // Both sides are char pointers, so this asks for the very text of the row and not just an
        // equal one.
        EXPECT_EQ (findTranslation (table, row.key), row.value);
        english.insert (row.value);
    }

    // Fewer than the 805 rows, because some Russian forms share an English text: " доли" and "
    // долей" are both " beats".
    EXPECT_EQ (english.size(), 791u);
}

TEST (RussianToEnglishTable, KnownRows)
{
    struct Case
    {
        const char* russian;
        const char* english;
    };

    const Case cases[] {
        { "Лад", "Mode" },
        { "Выкл", "Off" },
        { "Выкл (как есть)", "Off (as played)" },
        { "Аккорды лада", "Scale chords" },
        { " доля", " beat" },
        { " доли", " beats" },
        { " долей", " beats" },
        { "аккорда", "chords" },
        { "аккордов", "chords" },
        { "-е обращение", " inversion" },
        { " т", " bar" },
        { " д", " bt" },
        { "круг\nквинт", "circle of\nfifths" },
        { "Поп", "Pop" },
        { "Рок", "Rock" },
        { "K-pop", "K-pop" },
        { "Baile funk", "Baile funk" },
        { "ii – V", "ii – V" },
        { "Весёлые · Happy", "Happy" },
        { "Мажор (ионийский)", "Major (Ionian)" },
        { "▶  Играть", "▶  Play" },
        { "Файл  ▾", "File  ▾" },
        { "Файл", "File" },
    };

    const auto& table = russianToEnglishTable();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.russian);
        EXPECT_EQ (found (table, c.russian), c.english);
    }

    EXPECT_EQ (findTranslation (table, "доля"), nullptr);
}

TEST (RussianToEnglishTable, ThreadsAskingAtOnceShareOneCompleteTable)
{
    constexpr int threadCount = 8;
    // Sized before the threads start, so each writes to its own element and nothing is moved
    // meanwhile.
    std::vector<const TranslationTable*> seen (threadCount);
    std::vector<std::size_t> sizes (threadCount);
    std::vector<std::thread> threads;
    std::latch start (threadCount);

    // The index is captured by value, since the loop changes its own while earlier threads are
    // running.
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back ([&, i]
        {
            start.arrive_and_wait();
            const auto& table = russianToEnglishTable();
            seen[(size_t) i] = &table;
            sizes[(size_t) i] = table.size();
        });

    for (auto& thread : threads)
        thread.join();

    // Read after the joins. One address means one table, and the full row count shows that no
    // thread was given it half filled.
    for (int i = 0; i < threadCount; ++i)
    {
        EXPECT_EQ (seen[(size_t) i], seen[0]);
        EXPECT_EQ (sizes[(size_t) i], russianToEnglishRows().size());
    }
}
