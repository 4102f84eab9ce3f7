/*
 * Checks how the current language is chosen and what the two lookup functions return for it.
 * languageIndex holds the language for the whole process, while a ScopedLanguageOverride replaces
 * it on its own thread until the scope ends. localise takes Russian and goes through the English
 * table first; localiseFromEnglish starts at the second stage. The fixture resets the shared index
 * around each test, and the threaded tests use latches to fix the order in which overrides are
 * set, observed and left.
 */
#include <localisation/localisation.h>

#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>
#include <thread>

namespace
{
    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

    /** Every test starts and ends with the process in Russian. */
    class LocaliseTest : public ::testing::Test
    {
    protected:
        void SetUp() override { languageIndex = 0; }
        void TearDown() override { languageIndex = 0; }
    };

    /** Runs a function on a fresh thread and waits for it. */
    template <typename Function>
    void onOtherThread (Function&& function)
    {
        // Waiting for the thread before returning lets the function capture the caller's locals by
        // reference.
        std::thread thread (std::forward<Function> (function));
        thread.join();
    }
}

// In Russian neither stage runs, so an English text stays English too. Null gives an empty string.
TEST_F (LocaliseTest, RussianReturnsTheSourceTextItself)
{
    EXPECT_EQ (localise ("Лад"), utf8 ("Лад"));
    EXPECT_EQ (localise (nullptr), juce::String());
    EXPECT_EQ (localiseFromEnglish ("Mode"), "Mode");
}

TEST_F (LocaliseTest, EnglishGoesThroughTheFirstTableOnly)
{
    languageIndex = 1;

    EXPECT_EQ (localise ("Лад"), "Mode");
    EXPECT_EQ (localise (" доля"), " beat");
    // The row is " доля" with a leading blank. Without it there is no match, and a text without a
    // row is returned as it is.
    EXPECT_EQ (localise ("доля"), utf8 ("доля"));
    EXPECT_EQ (localise ("Текст, которого нет в таблице"), utf8 ("Текст, которого нет в таблице"));
    EXPECT_EQ (localise (""), juce::String());
    EXPECT_EQ (localise (nullptr), juce::String());
    EXPECT_EQ (localiseFromEnglish ("Cancel"), "Cancel");
    EXPECT_EQ (localiseFromEnglish (nullptr), juce::String());
}

TEST_F (LocaliseTest, SecondStageTranslatesEnglishKeys)
{
    languageIndex = 3;

    // Goes from "Мажор (ионийский)" to "Major (Ionian)" and from there to "Dur (ionisch)".
    EXPECT_EQ (localise ("Мажор (ионийский)"), "Dur (ionisch)");
    // The expected text is read from the German table, so this checks the route through both
    // stages and not the wording.
    EXPECT_EQ (localise ("Лад"), utf8 (findTranslation (languageTable (3), "Mode")));
    EXPECT_EQ (localise ("Baile funk"), utf8 (findTranslation (languageTable (3), "Baile funk")));

    // Already English: passes the first stage unchanged and is still translated.
    EXPECT_EQ (localise ("Major (Ionian)"), "Dur (ionisch)");

    // A Russian text without a row reaches the second stage in Russian and comes back unchanged.
    EXPECT_EQ (localiseFromEnglish ("Лад"), utf8 ("Лад"));
    EXPECT_EQ (localiseFromEnglish (nullptr), juce::String());
}

TEST_F (LocaliseTest, WholeTextsOnly)
{
    languageIndex = 2;

    EXPECT_EQ (localiseFromEnglish (" bar"), utf8 (" compás"));
    EXPECT_EQ (localiseFromEnglish ("Key:"), utf8 ("Tonalidad:"));
    // One trailing blank makes it a different text: there is no trimming and no match on a part.
    EXPECT_EQ (localiseFromEnglish ("Key: "), "Key: ");
    EXPECT_NE (localiseFromEnglish ("Key"), localiseFromEnglish ("Key:"));
}

TEST_F (LocaliseTest, LanguagesOutsideTheRangeBehaveAsEnglish)
{
    for (const int language : { 8, -3, 100, -1000 })
    {
        SCOPED_TRACE (language);
        languageIndex = language;

        // The odd number is reported as it is, not clamped. Only the lookup treats it as English,
        // with the first stage still applied and an empty second table.
        EXPECT_EQ (currentLanguage(), language);
        EXPECT_EQ (localise ("Лад"), "Mode");
        EXPECT_EQ (localise ("Мажор (ионийский)"), "Major (Ionian)");
        EXPECT_EQ (localiseFromEnglish ("Major (Ionian)"), "Major (Ionian)");
        EXPECT_EQ (localise (nullptr), juce::String());
        EXPECT_TRUE (languageTable (language).empty());
    }
}

TEST_F (LocaliseTest, OnlyLanguagesTwoToSevenHaveTables)
{
    // Runs one step past both ends, so the edges 1 to 2 and 7 to 8 are covered.
    for (int language = -1; language <= 8; ++language)
    {
        SCOPED_TRACE (language);
        EXPECT_EQ (languageTable (language).empty(), language < 2 || language > 7);
    }

    // Compares addresses: languages without a table are given the same empty one.
    EXPECT_EQ (&languageTable (0), &languageTable (8));
    EXPECT_EQ (&languageTable (1), &languageTable (-1));
}

TEST_F (LocaliseTest, OverrideOnOneThreadLeavesOthersAlone)
{
    languageIndex = 4;
    const auto french = utf8 (findTranslation (languageTable (4), "Key"));
    // Checked before the worker starts. After that only EXPECT is used until the join, since an
    // ASSERT would return with the thread still joinable, which ends the process.
    ASSERT_EQ (french, juce::String::fromUTF8 ("Tonalité"));

    // The worker sets its override and waits; this thread checks that it still sees 4, then lets
    // the worker leave its scope and look again.
    std::latch overrideSet (1), othersChecked (1), scopeLeft (1);
    int seenInside = -1, seenAfter = -1;
    juce::String textInside, textAfter;

    std::thread worker ([&]
    {
        {
            ScopedLanguageOverride english (1);
            seenInside = currentLanguage();
            textInside = localise ("Тональность");
            overrideSet.count_down();
            othersChecked.wait();
        }
        seenAfter = currentLanguage();
        textAfter = localise ("Тональность");
        scopeLeft.count_down();
    });

    overrideSet.wait();
    EXPECT_EQ (currentLanguage(), 4);
    EXPECT_EQ (localise ("Тональность"), french);

    // A thread started while the override is in force must see the process language as well.
    int seenOnFreshThread = -1;
    onOtherThread ([&] { seenOnFreshThread = currentLanguage(); });
    EXPECT_EQ (seenOnFreshThread, 4);

    othersChecked.count_down();
    scopeLeft.wait();
    worker.join();

    EXPECT_EQ (seenInside, 1);
    EXPECT_EQ (textInside, "Key");
    EXPECT_EQ (seenAfter, 4);
    EXPECT_EQ (textAfter, french);
}

TEST_F (LocaliseTest, NestedScopesRestoreInReverseOrderOnEachThread)
{
    languageIndex = 3;

    // Two threads nest their own scopes in lock-step; each sees only its own.
    std::latch step1 (2), step2 (2), step3 (2);
    // One slot per moment: in the outer scope, in the inner scope, back in the outer scope, and
    // after both.
    int firstSeen[4] {}, secondSeen[4] {};

    auto run = [&] (int outer, int inner, int* seen)
    {
        {
            ScopedLanguageOverride outerScope (outer);
            seen[0] = currentLanguage();
            // Each latch is passed when both threads have taken their reading, and before either
            // leaves the scope it read in. The overrides of the two threads are thus in force at
            // the same time, and a shared value would show up as a wrong number.
            step1.arrive_and_wait();
            {
                ScopedLanguageOverride innerScope (inner);
                seen[1] = currentLanguage();
                step2.arrive_and_wait();
            }
            seen[2] = currentLanguage();
            step3.arrive_and_wait();
        }
        seen[3] = currentLanguage();
    };

    std::thread first (run, 1, 6, firstSeen);
    // The inner 0 is a real override to Russian. If 0 were taken for "no override", this thread
    // would read 7 or 3 there.
    std::thread second (run, 7, 0, secondSeen);
    first.join();
    second.join();

    const int firstExpected[] { 1, 6, 1, 3 };
    const int secondExpected[] { 7, 0, 7, 3 };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (firstSeen[i], firstExpected[i]);
        EXPECT_EQ (secondSeen[i], secondExpected[i]);
    }

    EXPECT_EQ (currentLanguage(), 3);
}

TEST_F (LocaliseTest, ScopeIsRestoredWhenLeftByAnException)
{
    languageIndex = 5;

    // Unwinding destroys the scope before the handler is entered, so the process language must be
    // back after the catch.
    try
    {
        ScopedLanguageOverride english (1);
        EXPECT_EQ (currentLanguage(), 1);
        throw std::runtime_error ("leave");
    }
    catch (const std::runtime_error&)
    {
    }

    EXPECT_EQ (currentLanguage(), 5);
}

TEST_F (LocaliseTest, RussianOverrideReturnsSourceTexts)
{
    languageIndex = 2;
    // Russian has index 0, which must still win over the Spanish set for the process.
    ScopedLanguageOverride russian (0);

    EXPECT_EQ (localise ("Лад"), utf8 ("Лад"));
    EXPECT_EQ (localiseFromEnglish ("Major (Ionian)"), "Major (Ionian)");
}
