#pragma once

#include "Drawing.h"
#include "GlyphMetrics.h"
#include "PitchSpelling.h"
#include "RhythmNotation.h"
#include "ScoreLine.h"

namespace notation
{
    /** Vertical ink extent of a staff, widened by everything drawn on it. */
    struct Extent
    {
        float minY = 0.0f, maxY = 0.0f;

        void widen (float y) noexcept
        {
            minY = y < minY ? y : minY;
            maxY = y > maxY ? y : maxY;
        }
    };

    /** What the engraver reads of the score for one line; lengths in pixels. */
    struct StaffContext
    {
        float trebleBottom = 40.0f, trebleTop = 0.0f;   // y of the treble staff's bottom and top lines
        float bassBottom = 140.0f, bassTop = 100.0f;
        float s = 10.0f;                                // staff space
        int ticksPerBar = 96;
        int beatTicks = 24;
        const SpellContext* spell = nullptr;            // chord spans, key alterations, prefer flats
        KeyAlterations keyAlterations {};
        Argb highlight = highlightColour, ink = inkColour, grey = greyColour;
        const ScoreLine* line = nullptr;
        float lineRight = 0.0f;                         // where a tie from the line's last item runs out
        const GlyphMetrics* glyphs = nullptr;
    };

    /** A head as laid out: its step and where its centre was drawn. */
    struct HeadPosition
    {
        int step = 0;
        float x = 0.0f, y = 0.0f;
    };

    /** The layout of one item that both halves of the engraver share. */
    struct ItemLayout
    {
        std::vector<std::pair<int, int>> heads;     // (step, accidental to print or noAccidental), by step
        std::vector<HeadPosition> headPositions;    // in drawing order
        int beamGroup = -1;
        bool stemUp = false;
        float leftEdge = 0.0f, rightEdge = 0.0f, dotsRight = 0.0f;
        float stemX = 0.0f, stemBase = 0.0f, stemTip = 0.0f;
    };

    /** The engraved staff voice: the marks to paint and the per-item layout. */
    struct StaffEngraving
    {
        Drawing drawing;
        std::vector<ItemLayout> items;
    };

    /** y of a staff step on the treble or bass staff. */
    float stepY (const StaffContext& context, bool treble, int step) noexcept;

    /** Engraves one staff voice of one line: rests, heads, ledger lines, dots and accidentals, then beams,
        stems, flags, ties and triplets. Widens the extent by everything it draws. */
    StaffEngraving engraveStaff (const StaffContext& context, const std::vector<Notated>& items, bool treble,
                                 int voice, float verticalOffset, Extent& extent);
}
