#pragma once

#include "ui/notation/engraving/engraving.h"

#include <functional>

namespace notation
{
    inline constexpr Argb chordSymbolColour = 0xFF8A5A00;

    /** What a line needs beyond its frame and notes: the chain for the chord symbols and highlight, the play
        position and the "Swing" label. */
    struct ScoreMarksInput
    {
        const theory::Progression* chain = nullptr;
        int key = 0;
        int mode = 0;
        PlayPosition play;
        float noteheadWidth = 1.0f;
        bool swing = false;

        /** Drawn after the notes and before the play marker: the tablature numbers of the guitar modes. */
        std::function<void (Drawing&, const ScoreLine&, float lineTop)> beforeMarker;
    };

    /** The x where a slot boundary at tick falls on the line: the line's first bar line when the boundary is
        at or before the line, the bar line when it is a bar start inside the line, else just before the
        tick's column. */
    float slotEdgeX (const ScoreLayoutInput& layout, const ScoreLine& line, int tick, float noteheadWidth);

    /** Draws one whole line: the highlight of the chord in play, the frame and the notes, the chord symbols of
        the slots that start on it, the "Swing" label on the first line and the play-position marker. */
    void drawScoreLineWithMarks (Drawing& out, const ScoreFrameInput& frame, const ScoreMarksInput& marks,
                                 const ScoreLine& line, float lineTop);
}
