/*
 * Draws one score line together with what depends on the chain: the chord symbols, the tint behind
 * the chord in play, the "Swing" label and the play marker. The chain's slots are first turned
 * into tick spans and cut to the line, and both the tint and the symbols work from those spans.
 * The tint enters the drawing before the staff and the marker after it, so the order of the calls
 * decides what covers what.
 */
#include "ScoreMarks.h"

#include <localisation/localisation.h>

#include <algorithm>
#include <cmath>

namespace notation
{
    namespace
    {
        struct LineGeometry
        {
            float lineTop, staffTop, systemBottom, staffRight;
            int firstTick, endTick;
        };

        // The staff spans four gaps of s. Below it lies either a second staff of the same height
        // or a tablature of five gaps of 1.1 s, so at s = 8 the tablature adds 44 below its gap.
        LineGeometry geometryOf (const ScoreLayoutInput& in, const ScoreLine& line, float lineTop)
        {
            LineGeometry g;
            const auto s = in.s;
            g.lineTop = lineTop;
            g.staffTop = lineTop + line.staffOffset;
            const auto upperBottom = g.staffTop + 4.0f * s;
            g.systemBottom = in.piano ? upperBottom + line.lowerGap + 4.0f * s
                                      : upperBottom + line.tabGap + 5.0f * 1.1f * s;
            g.staffRight = line.endBar >= in.ticks.bars ? in.rightEdge : line.xEnd;
            // Both ends are capped at the total, because the last bar may be only partly filled:
            // with 120 ticks in all and bars of 48, a line ending at bar 3 stops at 120, not 144.
            g.firstTick = std::min (in.ticks.totalTicks, line.firstBar * in.ticks.ticksPerBar);
            g.endTick = std::min (in.ticks.totalTicks, line.endBar * in.ticks.ticksPerBar);
            return g;
        }

        float roundedF (float v)    { return (float) std::lround (v); }
    }

    float slotEdgeX (const ScoreLayoutInput& in, const ScoreLine& line, int tick, float noteheadWidth)
    {
        const auto tpb = in.ticks.ticksPerBar;
        const auto firstTick = std::min (in.ticks.totalTicks, line.firstBar * tpb);

        if (tick <= firstTick || line.barX.empty())
            return line.barX.empty() ? line.xStart : line.barX.front();

        if (tpb > 0 && tick % tpb == 0)
        {
            const auto bar = tick / tpb;

            // barX starts at the line's own first bar, so bar 6 on a line that begins with bar 4
            // is entry 2. A bar start outside the line or without an entry falls through to the
            // tick's column.
            if (bar > line.firstBar && bar < line.endBar && (size_t) (bar - line.firstBar) < line.barX.size())
                return line.barX[(size_t) (bar - line.firstBar)];
        }

        return tickX (line, tick) - 0.9f * noteheadWidth;
    }

    void drawScoreLineWithMarks (Drawing& out, const ScoreFrameInput& frame, const ScoreMarksInput& marks,
                                 const ScoreLine& line, float lineTop)
    {
        const auto& in = *frame.layout;
        const auto g = geometryOf (in, line, lineTop);
        const auto s = in.s;
        const auto tpb = in.ticks.ticksPerBar;

        struct SlotSpan { int index, start, end; float x0, x1; };
        std::vector<SlotSpan> spans;

        if (marks.chain != nullptr)
        {
            double before = 0.0;

            for (int i = 0; i < marks.chain->count; ++i)
            {
                const auto bars = marks.chain->slots[(size_t) i].bars;
                // Both edges are rounded from the running sum, not from each slot's length, so
                // neighbours share an edge and rounding does not pile up: at 48 ticks a bar, slots
                // of 0.5 and 1.5 bars give 0 to 24 and 24 to 96.
                const auto start = (int) std::lround (tpb * before);
                const auto end = (int) std::lround (tpb * (before + bars));
                before += bars;

                if (end <= g.firstTick || start >= g.endTick)
                    continue;

                const auto x0 = slotEdgeX (in, line, start, marks.noteheadWidth);
                const auto x1 = end >= g.endTick ? g.staffRight : slotEdgeX (in, line, end, marks.noteheadWidth);
                spans.push_back ({ i, start, end, x0, x1 });
            }
        }

        // The highlight goes under everything else, so the staff and the notes stay crisp on top of it.
        for (const auto& span : spans)
            if (span.index == marks.play.slotInPlay && ! marks.chain->slots[(size_t) span.index].rest)
                out.rect (span.x0, g.lineTop - 2.0f, span.x1 - span.x0, g.systemBottom + 0.8f * s - g.lineTop + 2.0f,
                          (highlightColour & 0x00FFFFFFu) | 0x14000000u);

        drawScoreLine (out, frame, line, lineTop);

        for (const auto& span : spans)
        {
            // A slot carried over from an earlier line already has its symbol there.
            if (span.start < g.firstTick)
                continue;

            const auto& slot = marks.chain->slots[(size_t) span.index];
            TextMark label;
            label.utf8 = (slot.rest ? localise ("пауза")
                                    : marks.chain->chordName (span.index, marks.key, marks.mode)).toStdString();
            label.colour = slot.rest ? greyColour
                                     : span.index == marks.play.slotInPlay ? highlightColour : chordSymbolColour;
            label.fontHeight = 1.65f * s;
            label.bold = true;
            label.x = roundedF (std::max (span.x0, tickX (line, span.start) - 0.6f * marks.noteheadWidth));
            label.y = roundedF (g.lineTop);
            // The symbol stops 4 short of the slot's end but keeps at least four staff spaces, so
            // a very short slot still has room for text.
            label.width = roundedF (std::max (span.x1 - label.x - 4.0f, 4.0f * s));
            label.height = 19.0f;
            out.marks.push_back (label);
        }

        if (marks.swing && line.firstBar == 0)
        {
            TextMark swing;
            swing.utf8 = "Swing";
            swing.colour = inkColour;
            swing.fontHeight = 1.3f * s;
            swing.bold = true;
            swing.x = in.header.leftMargin + 2.0f;
            swing.y = g.lineTop;
            swing.width = std::max (0.0f, line.xStart - in.header.leftMargin - 6.0f);
            swing.height = 19.0f;
            out.marks.push_back (swing);
        }

        if (marks.beforeMarker != nullptr)
            marks.beforeMarker (out, line, lineTop);

        // The range excludes endTick, so a position on a line break shows on the next line only.
        // The bar starts 19 down, below the chord symbols, and the arrowhead's tip reaches 2 into
        // it.
        if (marks.play.playing && marks.play.playTick >= g.firstTick && marks.play.playTick < g.endTick)
        {
            const auto x = tickX (line, tpb * marks.play.positionInChain);
            out.rect (x - 1.0f, g.lineTop + 19.0f, 2.0f, g.systemBottom + 0.8f * s - g.lineTop - 19.0f, highlightColour);
            out.path ({ { PathStep::move, x - 5.0f, g.lineTop + 13.0f },
                        { PathStep::line, x + 5.0f, g.lineTop + 13.0f },
                        { PathStep::line, x, g.lineTop + 21.0f },
                        { PathStep::close } },
                      highlightColour);
        }
    }
}
