/*
 * Computes the geometry of the piano view: which keys to show, where each lies across the width,
 * and how a time in bars maps to a height.
 */
#include "ResultLayout.h"

#include <algorithm>
#include <cmath>

namespace result
{
    // Widens to whole octaves, then grows downwards first and upwards once low has reached its
    // limit. Pitches 60 to 64 start as 60 to 71, grow to 36 to 71 and return 36 to 72, the last
    // key being the closing C.
    KeyRange pianoKeyRange (const std::vector<int>& pitches)
    {
        int lo = 48, hi = 83;

        if (! pitches.empty())
        {
            const auto [mn, mx] = std::minmax_element (pitches.begin(), pitches.end());
            lo = *mn;
            hi = *mx;
        }

        const auto floorOctave = [] (int n) { return (int) std::floor ((double) n / 12.0) * 12; };
        int low = std::max (floorOctave (lo), 24);
        int top = std::min (floorOctave (hi) + 11, 108);

        while (top - low < 35)
        {
            if (low > 35)
                low -= 12;
            else if (top > 107)
                break;
            else
                top += 12;
        }

        return { low, std::min (top, 107) + 1 };
    }

    PianoKeys::PianoKeys (KeyRange keys, float viewWidth)
        : range (keys)
    {
        for (int n = range.lowKey; n <= range.highKey; ++n)
            if (isWhite (n))
                ++whiteCount;

        keyW = whiteCount > 0 ? viewWidth / (float) whiteCount : 0.0f;
    }

    bool PianoKeys::isWhite (int note) noexcept
    {
        const int pc = ((note % 12) + 12) % 12;
        return pc != 1 && pc != 3 && pc != 6 && pc != 8 && pc != 10;
    }

    int PianoKeys::whiteBefore (int note) const
    {
        int count = 0;

        for (int m = range.lowKey; m < note; ++m)
            if (isWhite (m))
                ++count;

        return count;
    }

    float PianoKeys::keyX (int note) const
    {
        const float edge = (float) whiteBefore (note) * keyW;
        // With lowKey 60 and keyW 10, key 61 starts at 10 - 3.1 = 6.9 and is 6.2 wide, so its
        // centre lies on the boundary at 10.
        return isWhite (note) ? edge : edge - 0.31f * keyW;
    }

    float PianoKeys::keyWidth (int note) const
    {
        return isWhite (note) ? keyW : 0.62f * keyW;
    }

    // A height of 300 puts the now line at 239, the keys at 242 and gives 111 pixels per bar, so
    // about two bars are visible ahead. A stopped position of -1 is drawn as 0.
    FallingNotesAxis::FallingNotesAxis (float viewHeight, double chainPosition)
        : nowY (viewHeight - 61.0f),
          keyTop (viewHeight - 58.0f),
          pixelsPerBar (std::max ((viewHeight - 78.0f) / 2.0f, 40.0f)),
          now (std::max (chainPosition, 0.0))
    {
    }

    float FallingNotesAxis::y (double bars) const
    {
        return nowY - (float) ((bars - now) * (double) pixelsPerBar);
    }
}
