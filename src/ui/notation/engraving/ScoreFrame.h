#pragma once

#include "ScoreLayout.h"

namespace notation
{
    /** What a line of the score is drawn from besides its layout. */
    struct ScoreFrameInput
    {
        const ScoreLayoutInput* layout = nullptr;
        KeySignature key;
        ScoreMeter meter;
    };

    /** Draws one laid-out line whose top is at lineTop: staff (and tablature) lines, the brace and clefs, key
        and time signatures, bar lines and the closing repeat sign, then the notes of every staff voice. Chord
        symbols, highlights and the play position belong to the view and are drawn by it. */
    void drawScoreLine (Drawing& out, const ScoreFrameInput& input, const ScoreLine& line, float lineTop);

    /** Every line of a layout, each at its own y less the scroll offset. */
    Drawing drawScore (const ScoreFrameInput& input, const ScoreLayoutResult& layout, float offset = 0.0f);
}
