/*
 * Sends each mark of a drawing to the canvas call for its type. Stored order is kept, so on a
 * canvas that paints directly later marks cover earlier ones.
 */
#include "Canvas.h"

namespace notation
{
    void paintDrawing (Canvas& canvas, const Drawing& drawing)
    {
        for (const auto& mark : drawing.marks)
        {
            if (const auto* g = std::get_if<GlyphMark> (&mark))
                canvas.glyph (*g);
            else if (const auto* r = std::get_if<RectMark> (&mark))
                canvas.rect (*r);
            else if (const auto* p = std::get_if<PathMark> (&mark))
                canvas.path (*p);
            else if (const auto* t = std::get_if<TextMark> (&mark))
                canvas.text (*t);
        }
    }
}
