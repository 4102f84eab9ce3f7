/*
 * Maps each character to a glyph, adds up the glyphs' right edges at the measuring scale to find
 * the centred start, then sets them side by side at the drawing scale.
 */
#include "GlyphNumber.h"

#include <juce_core/juce_core.h>

namespace notation
{
    void drawGlyphNumber (Drawing& out, const std::string& digits, float baselineY, const GlyphNumberSpan& span,
                          const GlyphMetrics& metrics, Argb colour)
    {
        std::vector<std::uint32_t> codes;

        // '0' is U+0030, so adding 0xE050 gives 0xE080, and '4' gives 0xE084.
        for (auto c = juce::CharPointer_UTF8 (digits.c_str()); ! c.isEmpty(); ++c)
            codes.push_back ((std::uint32_t) *c + 0xE050u);

        float total = 0.0f;

        for (const auto code : codes)
            total += metrics.box (code).right * span.measureScale;

        auto x = span.left + (span.width - total) / 2.0f;

        for (const auto code : codes)
        {
            out.glyph (code, x, baselineY, span.drawScale, colour);
            x += metrics.box (code).right * span.drawScale;
        }
    }
}
