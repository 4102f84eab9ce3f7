#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace notation
{
    /** An ARGB colour, as the score's fixed colours are given. */
    using Argb = std::uint32_t;

    inline constexpr Argb paperColour = 0xFFFBFAF6;
    inline constexpr Argb inkColour = 0xFF1D1E22;
    inline constexpr Argb greyColour = 0xFF8A8C93;
    inline constexpr Argb highlightColour = 0xFF1F9D45;

    /** A music-font symbol filled at (x, y) with its outline scaled by (scaleX, scaleY). */
    struct GlyphMark
    {
        std::uint32_t codePoint = 0;
        float x = 0.0f, y = 0.0f;
        float scaleX = 1.0f, scaleY = 1.0f;
        Argb colour = inkColour;
    };

    /** A filled rectangle. */
    struct RectMark
    {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
        Argb colour = inkColour;
    };

    /** One step of a filled outline: move, line or quadratic curve (control point, then end point), close. */
    struct PathStep
    {
        enum Kind { move, line, quad, close };

        Kind kind = move;
        float x = 0.0f, y = 0.0f;       // the point reached
        float cx = 0.0f, cy = 0.0f;     // the control point of a quadratic curve
    };

    /** A filled outline (beams, ties, triangles). */
    struct PathMark
    {
        std::vector<PathStep> steps;
        Argb colour = inkColour;
    };

    /** A line of interface text in a box, left aligned and vertically centred unless centred is set. */
    struct TextMark
    {
        std::string utf8;
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
        float fontHeight = 12.0f;
        bool bold = false;
        bool centred = false;
        Argb colour = inkColour;
    };

    using Mark = std::variant<GlyphMark, RectMark, PathMark, TextMark>;

    /** A laid-out picture: marks in painting order. Layout makes it, the paint folder draws it. */
    struct Drawing
    {
        std::vector<Mark> marks;

        void glyph (std::uint32_t codePoint, float x, float y, float scale, Argb colour)
        {
            marks.push_back (GlyphMark { codePoint, x, y, scale, scale, colour });
        }

        void rect (float x, float y, float width, float height, Argb colour)
        {
            marks.push_back (RectMark { x, y, width, height, colour });
        }

        void path (std::vector<PathStep> steps, Argb colour)
        {
            marks.push_back (PathMark { std::move (steps), colour });
        }
    };
}
