/*
 * Turns drawing calls into text, one line for each mark, appended to recorded in call order.
 * Positions pass through x and y, which remove the origin and divide by unit, while sizes pass
 * through len, which only divides; number then fixes the format at three decimals. The unit must
 * not be zero.
 */
#include "RecordingCanvas.h"

#include <cmath>
#include <cstdio>

namespace notation
{
    namespace
    {
        std::string number (float v)
        {
            char text[32];
            const auto rounded = std::round (v * 1000.0f) / 1000.0f;
            // A small negative such as -0.0002 rounds to negative zero, which would print as
            // -0.000; it compares equal to zero and is replaced by plain 0, so equal layouts give
            // equal text.
            std::snprintf (text, sizeof (text), "%.3f", rounded == 0.0f ? 0.0f : rounded);
            return text;
        }

        std::string colour (Argb c)
        {
            char text[16];
            std::snprintf (text, sizeof (text), "%08X", (unsigned) c);
            return text;
        }
    }

    RecordingCanvas::RecordingCanvas (float u, float ox, float oy) : unit (u), originX (ox), originY (oy) {}

    std::string RecordingCanvas::x (float v) const     { return number ((v - originX) / unit); }
    std::string RecordingCanvas::y (float v) const     { return number ((v - originY) / unit); }
    std::string RecordingCanvas::len (float v) const   { return number (v / unit); }

    void RecordingCanvas::glyph (const GlyphMark& m)
    {
        char cp[16];
        std::snprintf (cp, sizeof (cp), "U+%04X", (unsigned) m.codePoint);
        recorded.push_back (std::string ("glyph ") + cp + " " + x (m.x) + " " + y (m.y) + " " + len (m.scaleX) + " "
                            + len (m.scaleY) + " " + colour (m.colour));
    }

    void RecordingCanvas::rect (const RectMark& m)
    {
        recorded.push_back ("rect " + x (m.x) + " " + y (m.y) + " " + len (m.width) + " " + len (m.height) + " "
                            + colour (m.colour));
    }

    void RecordingCanvas::path (const PathMark& m)
    {
        std::string line = "path";

        for (const auto& s : m.steps)
        {
            // A quad writes its control point before its end point; a close has no coordinates.
            switch (s.kind)
            {
                case PathStep::move:  line += " M " + x (s.x) + " " + y (s.y); break;
                case PathStep::line:  line += " L " + x (s.x) + " " + y (s.y); break;
                case PathStep::quad:  line += " Q " + x (s.cx) + " " + y (s.cy) + " " + x (s.x) + " " + y (s.y); break;
                case PathStep::close: line += " Z"; break;
            }
        }

        recorded.push_back (line + " " + colour (m.colour));
    }

    void RecordingCanvas::text (const TextMark& m)
    {
        // The font height is written as given, without dividing by unit, and the text is not
        // escaped, so a quote or line break in it appears as it is.
        recorded.push_back ("text \"" + m.utf8 + "\" " + x (m.x) + " " + y (m.y) + " " + len (m.width) + " "
                            + len (m.height) + " " + number (m.fontHeight) + (m.bold ? " bold " : " ") + colour (m.colour));
    }

    std::string RecordingCanvas::joined() const
    {
        // Each line gets a line break, the last one too; with nothing recorded the result is
        // empty.
        std::string all;

        for (const auto& line : recorded)
            all += line + "\n";

        return all;
    }
}
