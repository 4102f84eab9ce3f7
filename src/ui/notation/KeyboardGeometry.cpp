/*
 * Maps between MIDI notes, pixels and part ranges for a keyboard of notes 24..96 with range bars
 * below it. Horizontal positions are derived from the count of white keys to the left, so drawing
 * and hit tests share one layout that scales with the view width. The functions are stateless; a
 * drag is computed from the range at its start, so repeated calls don't accumulate movement.
 */
#include "KeyboardGeometry.h"

#include <algorithm>
#include <cmath>

namespace keyboard
{
    namespace
    {
        // For a black key this counts the white key just below it, so the result times the key
        // width is the boundary the black key sits on. Note 25 gives 1.
        int whiteKeysBefore (int note)
        {
            int count = 0;

            for (int n = firstKey; n < note; ++n)
                if (isWhite (n))
                    ++count;

            return count;
        }

        float keyCentre (int note, float w)
        {
            // Both a white key's centre and a black key's boundary between its neighbours.
            return (float) whiteKeysBefore (note) * w + (isWhite (note) ? w / 2.0f : 0.0f);
        }
    }

    float whiteKeyWidth (float viewWidth)
    {
        return viewWidth / (float) whiteKeyCount;
    }

    juce::Rectangle<float> keyRect (int note, float viewWidth)
    {
        const float w = whiteKeyWidth (viewWidth);
        const float left = (float) whiteKeysBefore (note) * w;

        if (isWhite (note))
            return { left, 0.0f, w, keyHeight };

        // The black key is 0.6 of a white key wide and starts 0.3 to the left, which centres it on
        // the boundary.
        return { left - 0.3f * w, 0.0f, 0.6f * w, blackKeyHeight };
    }

    int keyAt (float viewWidth, juce::Point<float> point)
    {
        const float x = point.x, y = point.y;

        if (y < 0.0f || y > keyHeight)
            return -1;

        // Black keys overlap the white ones, so they must be tested first; otherwise the white key
        // underneath would win.
        for (int n = firstKey; n <= lastKey; ++n)
        {
            if (isWhite (n))
                continue;

            const auto r = keyRect (n, viewWidth);

            if (y < blackKeyHeight && x >= r.getX() && x < r.getRight())
                return n;
        }

        for (int n = firstKey; n <= lastKey; ++n)
        {
            if (! isWhite (n))
                continue;

            const auto r = keyRect (n, viewWidth);

            // The right edge is exclusive, so a point on a shared edge belongs to the key on the
            // right.
            if (y >= 0.0f && y < keyHeight && x >= r.getX() && x < r.getX() + r.getWidth())
                return n;
        }

        return -1;
    }

    int nearestKey (float viewWidth, float x)
    {
        const float w = whiteKeyWidth (viewWidth);
        int best = firstKey;
        float bestDistance = std::abs (keyCentre (firstKey, w) - x);

        for (int n = firstKey + 1; n <= lastKey; ++n)
        {
            const float distance = std::abs (keyCentre (n, w) - x);

            if (distance < bestDistance)
            {
                best = n;
                bestDistance = distance;
            }
        }

        return best;
    }

    NoteRange displayedRange (int loValue, int hiValue)
    {
        NoteRange range;
        range.lo = std::clamp (loValue, firstKey, lastKey);
        // The upper limit is applied last, so near the top the span may fall below the minimum: 90
        // and 92 show as 90..96.
        range.hi = std::min (std::max (hiValue, range.lo + minimumSpan), lastKey);
        return range;
    }

    juce::Rectangle<float> rangeBar (int part, NoteRange range, float viewWidth)
    {
        // The bar runs between the outer edges of its end keys, so a black end key places it 0.3
        // of a key width off the boundary.
        const float left = keyRect (range.lo, viewWidth).getX();
        const float right = keyRect (range.hi, viewWidth).getRight();
        return { left, barTop + barHeight * (float) part, right - left, barHeight };
    }

    RangeHit hitRangeHandle (const juce::Rectangle<float> (&bars)[3], juce::Point<float> point)
    {
        for (int part = 0; part < 3; ++part)
        {
            const auto& bar = bars[part];

            if (point.y < bar.getY() || point.y > bar.getBottom())
                continue;

            // Edges are tested before the body and also catch points just outside the bar. On a
            // very narrow bar the low edge wins.
            if (std::abs (point.x - bar.getX()) < 8.0f)
                return { part, lowEdge };

            if (std::abs (point.x - bar.getRight()) < 8.0f)
                return { part, highEdge };

            if (point.x > bar.getX() && point.x < bar.getRight())
                return { part, wholeBar };
        }

        return {};
    }

    NoteRange draggedRange (int handle, int f, NoteRange start, int grabKey)
    {
        NoteRange range = start;

        if (handle == highEdge)
        {
            // The end stops 11 semitones above the fixed one instead of crossing it: with lo 36,
            // dragging to 40 gives 47.
            range.hi = f < start.lo + minimumSpan ? start.lo + minimumSpan : std::min (f, lastKey);
        }
        else if (handle == lowEdge)
        {
            range.lo = f < firstKey ? firstKey : std::min (f, start.hi - minimumSpan);
        }
        else if (handle == wholeBar)
        {
            // A range wider than the keyboard leaves no room to move: the bounds would cross, so it stays.
            const int lower = firstKey - start.lo, upper = lastKey - start.hi;
            // Limiting the movement, not each end, keeps the width. For 48..72 grabbed at 60 and
            // dragged to 90, 30 is cut to 24 and the result is 72..96.
            const int delta = lower <= upper ? std::clamp (f - grabKey, lower, upper) : 0;
            range.lo = start.lo + delta;
            range.hi = start.hi + delta;
        }

        return range;
    }
}
