#include <theory/theory.h>

#include <gtest/gtest.h>

namespace
{
    juce::String repeated (const char* text, int count)
    {
        return juce::String::repeatedString (text, count);
    }
}

TEST (JsonParse, NestingHiddenBehindTheOtherQuoteIsRefused)
{
    // A single-quoted string holding a double quote, then brackets deeper than any of our files.
    const auto hiddenByQuote = "['\"', " + repeated ("[", 5000) + repeated ("]", 5000) + "]";
    EXPECT_TRUE (theory::parseJson (hiddenByQuote).isVoid());

    // Closing brackets inside a single-quoted string must not pay for the nesting after it.
    const auto paidByClosers = "['" + repeated ("]", 5000) + "', " + repeated ("[", 5000) + repeated ("]", 5000) + "]";
    EXPECT_TRUE (theory::parseJson (paidByClosers).isVoid());

    // Stray closers before the text starts do not lower the count either.
    const auto strayClosers = repeated ("]", 100) + repeated ("[", 100) + repeated ("]", 100);
    EXPECT_TRUE (theory::parseJson (strayClosers).isVoid());
}

TEST (JsonParse, ShallowTextsWithEitherQuoteStillParse)
{
    const auto parsed = theory::parseJson ("{\"name\": 'a [{\" b', \"rows\": [[1, 2], [\"]]\"]], \"esc\": \"\\\"[\"}");
    ASSERT_TRUE (parsed.isObject());
    EXPECT_EQ (parsed["name"].toString(), "a [{\" b");
    EXPECT_EQ (parsed["rows"].size(), 2);

    const auto atTheLimit = repeated ("[", 64) + repeated ("]", 64);
    EXPECT_TRUE (theory::parseJson (atTheLimit).isArray());
    EXPECT_TRUE (theory::parseJson (repeated ("[", 65) + repeated ("]", 65)).isVoid());
}
