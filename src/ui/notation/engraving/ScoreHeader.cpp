/*
 * Sets the columns of a line's header from left to right: clef, key signature, time signature,
 * then music. Each column starts after the measured width of what stands before it, so a change to
 * one moves all those after it. The music start without a time signature is measured from the key
 * signature instead.
 */
#include "ScoreHeader.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace notation
{
    float timeNumberWidth (int number, float s, const GlyphMetrics& metrics)
    {
        float width = 0.0f;

        // The sign is dropped because each character must be a digit: it is used as an offset from
        // timeSig0.
        for (const auto c : std::to_string (std::abs (number)))
            width += metrics.box (glyphs::timeSig0 + (std::uint32_t) (c - '0')).right * s;

        return width;
    }

    ScoreHeader scoreHeader (float s, bool piano, const KeySignature& key, const ScoreMeter& meter,
                             const GlyphMetrics& metrics)
    {
        ScoreHeader h;
        h.leftMargin = piano ? 12.0f + 1.7f * s : 12.0f;
        h.clef = piano ? glyphs::gClef : glyphs::gClef8vb;
        h.clefX = h.leftMargin + 0.6f * s;
        h.keyX = h.clefX + metrics.box (h.clef).right * s + 0.9f * s;

        const auto accidental = key.sharpSymbol ? glyphs::sharp : glyphs::flat;
        h.keyStep = metrics.box (accidental).right * s + 0.15f * s;

        const auto count = (float) std::abs (key.fifths);
        const auto hasAccidentals = key.fifths != 0;
        h.timeX = h.keyX + count * h.keyStep + (hasAccidentals ? 0.7f * s : 0.0f);
        h.timeWidth = std::max (timeNumberWidth (meter.numerator, s, metrics), timeNumberWidth (meter.denominator, s, metrics));
        h.firstMusicStart = h.timeX + h.timeWidth + 1.4f * s;
        h.otherMusicStart = h.keyX + count * h.keyStep + s * (hasAccidentals ? 1.3f : 0.6f);
        return h;
    }
}
