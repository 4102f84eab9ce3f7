/*
 * Checks two rounding rules side by side: a tie goes to the even neighbour in roundHalfEven and
 * away from zero in roundHalfAway, so 2.5 gives 2 and 3, while values that are not ties give the
 * same integer in both.
 */
#include <audiochords/audiochords.h>

#include <gtest/gtest.h>

TEST (Rounding, HalvesGoToEvenOrAwayFromZero)
{
    struct Row
    {
        double value;
        int even, away;
    };

    const Row rows[] = {
        { 0.5, 0, 1 },     { 1.5, 2, 2 },   { 2.5, 2, 3 },   { 3.5, 4, 4 },   { -0.5, 0, -1 },
        { -1.5, -2, -2 },  { -2.5, -2, -3 }, { 2.4999, 2, 2 }, { 2.5001, 3, 3 }, { -2.5001, -3, -3 },
        { 7.0, 7, 7 },     { -7.0, -7, -7 }, { 103.36, 103, 103 }, { 25.84, 26, 26 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.value);
        EXPECT_EQ (audiochords::roundHalfEven (row.value), row.even);
        EXPECT_EQ (audiochords::roundHalfAway (row.value), row.away);
    }
}
