#pragma once

#include "Drawing.h"
#include "GlyphMetrics.h"

#include <string>

namespace notation
{
    /** Where a time-signature number is centred and at which scales it is measured and drawn. */
    struct GlyphNumberSpan
    {
        float left = 0.0f;
        float width = 0.0f;
        float measureScale = 1.0f;
        float drawScale = 1.0f;
    };

    /** Adds the digits of a UTF-8 number as time-signature glyphs (U+E080 + digit) on the baseline, centred
        in the span. */
    void drawGlyphNumber (Drawing& out, const std::string& digits, float baselineY, const GlyphNumberSpan& span,
                          const GlyphMetrics& metrics, Argb colour = inkColour);
}
