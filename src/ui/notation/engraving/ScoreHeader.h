#pragma once

#include "GlyphMetrics.h"
#include "KeySignature.h"
#include "ScoreMeter.h"

namespace notation
{
    /** Where a line's clef, key signature and time signature stand and where its music starts. */
    struct ScoreHeader
    {
        float leftMargin = 12.0f;
        std::uint32_t clef = glyphs::gClef;
        float clefX = 0.0f;
        float keyX = 0.0f;
        float keyStep = 0.0f;               // distance between the signature's accidentals
        float timeX = 0.0f;
        float timeWidth = 0.0f;             // width of the wider of the two numbers
        float firstMusicStart = 0.0f;       // the first line carries the time signature
        float otherMusicStart = 0.0f;
    };

    /** The header columns for a staff space, the mode (piano: grand staff and brace; else the guitar staff),
        the key signature and the printed meter. */
    ScoreHeader scoreHeader (float s, bool piano, const KeySignature& key, const ScoreMeter& meter,
                             const GlyphMetrics& glyphs);

    /** Width of a number drawn in time-signature digits at scale s. */
    float timeNumberWidth (int number, float s, const GlyphMetrics& glyphs);
}
