#pragma once

#include "Canvas.h"

#include <string>

namespace notation
{
    /** A canvas that writes every call as one line of text, lengths in staff spaces from an origin, so that
        layouts can be compared exactly and kept as text references. */
    class RecordingCanvas : public Canvas
    {
    public:
        /** Coordinates are written as (x - originX) / unit and (y - originY) / unit. */
        explicit RecordingCanvas (float unit = 1.0f, float originX = 0.0f, float originY = 0.0f);

        void glyph (const GlyphMark& mark) override;
        void rect (const RectMark& mark) override;
        void path (const PathMark& mark) override;
        void text (const TextMark& mark) override;

        const std::vector<std::string>& lines() const noexcept    { return recorded; }
        std::string joined() const;

    private:
        float unit, originX, originY;
        std::vector<std::string> recorded;

        std::string x (float v) const;
        std::string y (float v) const;
        std::string len (float v) const;
    };
}
