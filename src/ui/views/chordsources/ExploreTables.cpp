/*
 * Holds the chord tables behind the sixteen places of the constellation and the lookups into them.
 * templateFor joins six inner places, chosen by major or minor, with ten outer ones chosen also by
 * mood. Each place is an offset in semitones and an abstract kind, which kindQuality turns into a
 * quality row for a genre and ring. The genre therefore changes the colour of the chords without
 * moving their roots.
 */
#include "ExploreView.h"

#include <algorithm>

namespace
{
    using Template = ExploreView::Template;

    // Fills places 0 to 5 as offset and kind; templateFor writes the other ten.
    const Template innerMajor { { { 0, 0 }, { 5, 0 }, { 7, 4 }, { 9, 1 }, { 4, 1 }, { 2, 1 } } };
    const Template innerMinor { { { 0, 1 }, { 8, 0 }, { 10, 0 }, { 3, 0 }, { 7, 1 }, { 5, 1 } } };

    // Positions 6..15 by character (major, minor) and mood (bright, neutral, dark).
    const ExploreView::Position outer[2][3][10] {
        { { { 6, 5 }, { 9, 0 }, { 2, 0 }, { 4, 0 }, { 0, 7 }, { 7, 3 }, { 5, 3 }, { 10, 0 }, { 0, 4 }, { 11, 5 } },
          { { 11, 5 }, { 9, 4 }, { 2, 4 }, { 4, 4 }, { 0, 4 }, { 7, 3 }, { 5, 1 }, { 8, 0 }, { 10, 0 }, { 3, 0 } },
          { { 3, 0 }, { 10, 0 }, { 2, 4 }, { 7, 9 }, { 5, 1 }, { 0, 1 }, { 8, 0 }, { 1, 0 }, { 6, 6 }, { 2, 5 } } },
        { { { 2, 1 }, { 5, 0 }, { 7, 4 }, { 0, 0 }, { 10, 3 }, { 7, 3 }, { 8, 4 }, { 2, 5 }, { 11, 6 }, { 3, 7 } },
          { { 2, 5 }, { 5, 0 }, { 7, 4 }, { 10, 3 }, { 8, 4 }, { 0, 8 }, { 11, 6 }, { 1, 0 }, { 6, 2 }, { 10, 1 } },
          { { 1, 0 }, { 8, 4 }, { 7, 9 }, { 10, 1 }, { 3, 7 }, { 0, 8 }, { 2, 5 }, { 6, 2 }, { 11, 6 }, { 1, 4 } } },
    };

    // Per genre, for the kinds 0, 1, 3, 4 and 5: the inner ring's and the outer ring's quality.
    const int genreQualities[10][5][2] {
        { { 0, 6 }, { 1, 8 }, { 5, 4 }, { 0, 7 }, { 2, 9 } },
        { { 0, 0 }, { 1, 1 }, { 5, 4 }, { 0, 0 }, { 2, 2 } },
        { { 6, 14 }, { 8, 16 }, { 11, 11 }, { 7, 15 }, { 9, 9 } },
        { { 6, 12 }, { 8, 16 }, { 11, 11 }, { 7, 13 }, { 9, 9 } },
        { { 6, 14 }, { 8, 16 }, { 4, 11 }, { 15, 15 }, { 9, 9 } },
        { { 0, 6 }, { 1, 8 }, { 4, 5 }, { 0, 11 }, { 2, 9 } },
        { { 0, 0 }, { 1, 1 }, { 4, 5 }, { 0, 0 }, { 2, 9 } },
        { { 6, 14 }, { 8, 16 }, { 4, 4 }, { 11, 15 }, { 9, 9 } },
        { { 0, 6 }, { 1, 8 }, { 4, 5 }, { 7, 13 }, { 2, 9 } },
        { { 6, 12 }, { 8, 16 }, { 11, 11 }, { 15, 13 }, { 9, 9 } },
    };
}

ExploreView::Template ExploreView::templateFor (bool minorKey, int mood) noexcept
{
    auto result = minorKey ? innerMinor : innerMajor;
    const auto& ring = outer[minorKey ? 1 : 0][juce::jlimit (0, 2, mood)];
    // Works on a copy, so the shared inner tables stay unchanged. In a minor key with mood 2,
    // place 6 becomes offset 1, kind 0.
    std::copy (std::begin (ring), std::end (ring), result.begin() + 6);
    return result;
}

// The table has no columns for the kinds that ignore the ring, so kinds 3, 4 and 5 sit in columns
// 2, 3 and 4. Genre 2 with kind 4 gives 7 on the inner ring and 15 on the outer. An unlisted kind
// falls back to quality 0.
int ExploreView::kindQuality (int kind, int genre, bool inner) noexcept
{
    const auto g = juce::jlimit (0, 9, genre);
    const auto column = inner ? 0 : 1;
    switch (kind)
    {
        case 0: return genreQualities[g][0][column];
        case 1: return genreQualities[g][1][column];
        case 3: return genreQualities[g][2][column];
        case 4: return genreQualities[g][3][column];
        case 5: return genreQualities[g][4][column];
        case 2: return 2;
        case 6: return 10;
        case 7: return 3;
        case 8: return (g == 2 || g == 4 || g == 7) ? 18 : 17;
        case 9: return 13;
        default: return 0;
    }
}
