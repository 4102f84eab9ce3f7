#pragma once

#include <juce_graphics/juce_graphics.h>

namespace keyboard
{
    inline constexpr int firstKey = 24;
    inline constexpr int lastKey = 96;
    inline constexpr int whiteKeyCount = 43;
    inline constexpr float keyHeight = 58.0f;
    inline constexpr float blackKeyHeight = 34.8f;
    inline constexpr float barTop = 63.0f;
    inline constexpr float barHeight = 13.0f;
    inline constexpr int minimumSpan = 11;

    /** What of a range bar is under a point: 1 its low edge, 2 its high edge, 3 the bar itself, 0 nothing. */
    enum Handle
    {
        noHandle = 0,
        lowEdge = 1,
        highEdge = 2,
        wholeBar = 3
    };

    /** The part (0 bass, 1 chords, 2 melody, -1 none) and handle under a point. */
    struct RangeHit
    {
        int part = -1;
        int handle = noHandle;
    };

    /** A part's range as the bars show it: lo clamped to 24..96, hi at least lo + 11 and at most 96. */
    struct NoteRange
    {
        int lo = firstKey;
        int hi = lastKey;
    };

    constexpr bool isWhite (int note) noexcept
    {
        const int pc = ((note % 12) + 12) % 12;
        return pc != 1 && pc != 3 && pc != 6 && pc != 8 && pc != 10;
    }

    /** Width of a white key on a view of that width. */
    float whiteKeyWidth (float viewWidth);

    /** The rectangle of a key (white or black) of 24..96. */
    juce::Rectangle<float> keyRect (int note, float viewWidth);

    /** The key under a point, black keys first, or -1. */
    int keyAt (float viewWidth, juce::Point<float> point);

    /** The key 24..96 whose centre lies nearest to x; a black key's centre is the boundary of its white
        neighbours. On equal distance the lower note wins. */
    int nearestKey (float viewWidth, float x);

    /** The range the bars show for raw parameter values. */
    NoteRange displayedRange (int loValue, int hiValue);

    /** The bar of part 0, 1 or 2 for a shown range. */
    juce::Rectangle<float> rangeBar (int part, NoteRange range, float viewWidth);

    /** The first bar (0, 1, 2) with a handle under the point, given the three bars. */
    RangeHit hitRangeHandle (const juce::Rectangle<float> (&bars)[3], juce::Point<float> point);

    /** The range while one of its handles is dragged to key f. The drag began on the range start (as shown)
        with the mouse nearest to grabKey. */
    NoteRange draggedRange (int handle, int f, NoteRange start, int grabKey);
}
