#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace result
{
    /** The keys of the result view's piano: lowKey to highKey inclusive. */
    struct KeyRange
    {
        int lowKey = 48;
        int highKey = 84;
    };

    /** The keyboard that shows every pitch given: at least three octaves from a C to a C, never below 24 or
        above 108. With no pitches, 48 to 84. */
    KeyRange pianoKeyRange (const std::vector<int>& pitches);

    /** Where the keys of a range lie across a view of a given width; the keys fill the width. */
    struct PianoKeys
    {
        PianoKeys (KeyRange range, float viewWidth);

        static bool isWhite (int note) noexcept;

        int whiteBefore (int note) const;

        /** The column of a key: a white key's full width, or a black key 0.62 of it, centred on the left edge of
            the next white key. Height 0: the caller chooses the rows. */
        float keyX (int note) const;
        float keyWidth (int note) const;

        KeyRange range;
        int whiteCount = 0;
        float keyW = 0.0f;
    };

    /** The falling-notes time axis: time t in bars from the pass start is drawn at y(t), later music higher up. */
    struct FallingNotesAxis
    {
        FallingNotesAxis (float viewHeight, double chainPosition);

        float y (double bars) const;

        float nowY = 0.0f;
        float keyTop = 0.0f;
        float pixelsPerBar = 40.0f;
        double now = 0.0;
    };
}
