#pragma once

#include <vector>

namespace basstab
{
    /** Open MIDI notes of the four-string bass, lowest string first: E1, A1, D2, G2. */
    inline constexpr int bassTuning[4] = { 28, 33, 38, 43 };

    /** A bass note as played: in bars from the pass start, moved into the bass's range, on a string and fret. */
    struct TabNote
    {
        double start = 0.0;
        double end = 0.0;
        int pitch = 28;
        int string = 0;
        int fret = 0;
    };

    /** A bass note of the pass as the engine renders it. */
    struct BassNote
    {
        double start = 0.0;
        double end = 0.0;
        int pitch = 28;
    };

    /** Chooses a string and fret for every note, in time order, with the hand moving along the neck: open
        strings are cheap, high frets dear, and a stopped note near the hand wins over one far away. */
    std::vector<TabNote> assignStrings (std::vector<BassNote> notes);

    /** The rows of the tablature: bars per row and rows, each row at least 70 pixels high where the chain
        allows it. */
    struct TabGrid
    {
        int bars = 0;
        int barsPerRow = 1;
        int rows = 1;
        float rowH = 0.0f;
        float barW = 0.0f;
        float lineSpacing = 12.0f;

        /** The row that shows time t (bars) and the x of t in it. */
        int rowOf (double t) const;
        float x (double t) const;
        float rowY (int row) const { return 6.0f + (float) row * rowH; }
    };

    /** The tablature grid of a chain of that length (bars, > 0) in a view of that size. */
    TabGrid layoutTab (double chainLength, float viewWidth, float viewHeight);
}
