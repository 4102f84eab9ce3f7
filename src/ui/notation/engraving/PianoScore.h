#pragma once

#include "ChordSpans.h"
#include "ScoreFrame.h"

#include <memory>

namespace notation
{
    /** What the piano score is made from, as the view reads it from the processor. */
    struct PianoScoreSetup
    {
        const theory::Progression* chain = nullptr;
        int key = 0;
        int mode = 0;
        ScoreMeter meter;
        float width = 800.0f;           // the view's width
        bool exportMode = false;
        bool highlight = false;
        int playTick = 0;
        const GlyphMetrics* glyphs = nullptr;
    };

    /** A grand-staff score, laid out: the staff voices, the spelling context, the layout and what drawing
        needs. Its parts point at each other, so it lives behind a pointer. */
    struct PianoScore
    {
        ScoreTicks ticks;
        KeySignature key;
        SpellContext spell;
        std::vector<StaffVoice> voices;
        ScoreLayoutInput layoutInput;
        ScoreLayoutResult layout;
        ScoreFrameInput frame;
    };

    /** Builds the grand-staff score of the chord and bass events (collectPartNotes of parts 0 and 1) of a
        chain: meter and ticks, key signature, chord spans, rhythm notation, header and line layout. */
    std::unique_ptr<PianoScore> buildPianoScore (const PianoScoreSetup& setup, const std::vector<ChordEvent>& chords,
                                                 const std::vector<ChordEvent>& bass);

    /** The length of a chain in bars. */
    double chainBars (const theory::Progression& chain) noexcept;
}
