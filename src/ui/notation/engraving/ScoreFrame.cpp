/*
 * Draws laid-out lines as a list of marks. drawScore moves each line by the scroll offset and
 * calls drawScoreLine, which derives its vertical positions from lineTop and from the offset and
 * gaps that layoutScore stored in the line. Staff lines, header and bar lines go in first, then
 * the closing repeat on the last line, then the notes engraved for each voice. The layout input,
 * its glyphs and its voices are read through pointers that must be set, and the lines must come
 * from that same input.
 */
#include "ScoreFrame.h"

#include "GlyphNumber.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace notation
{
    namespace
    {
        // A filled circle from eight quadratic arcs, close enough at the size of a repeat dot.
        void addDot (Drawing& out, float cx, float cy, float radius, Argb colour)
        {
            std::vector<PathStep> steps;
            constexpr int segments = 8;
            const auto step = 2.0f * 3.14159265f / segments;
            // The control point lies where the tangents at both ends of an arc meet, radius / cos
            // 22.5 degrees or about 1.08 radii from the centre, so neighbouring arcs join without
            // a corner.
            const auto control = radius / std::cos (step / 2.0f);
            steps.push_back ({ PathStep::move, cx + radius, cy });

            for (int i = 1; i <= segments; ++i)
            {
                const auto a = step * (float) i;
                const auto mid = a - step / 2.0f;
                // The arc's end point comes first, its control point second.
                steps.push_back ({ PathStep::quad, cx + radius * std::cos (a), cy + radius * std::sin (a),
                                   cx + control * std::cos (mid), cy + control * std::sin (mid) });
            }

            steps.push_back ({ PathStep::close });
            out.path (std::move (steps), colour);
        }
    }

    void drawScoreLine (Drawing& out, const ScoreFrameInput& input, const ScoreLine& line, float lineTop)
    {
        const auto& in = *input.layout;
        const auto& header = in.header;
        const auto& metrics = *in.glyphs;
        const auto s = in.s;
        const auto staffTop = lineTop + line.staffOffset;
        const auto upperBottom = staffTop + 4.0f * s;
        const auto bassTop = upperBottom + line.lowerGap;
        const auto bassBottom = bassTop + 4.0f * s;
        const auto tabSpacing = 1.1f * s;
        const auto tabTop = upperBottom + line.tabGap;
        const auto tabBottom = tabTop + 5.0f * tabSpacing;
        // Bar lines run down to this height and so join both staves, or the staff and its
        // tablature.
        const auto systemBottom = in.piano ? bassBottom : tabBottom;
        const auto lastLine = line.endBar >= in.ticks.bars;
        // On the last line the staff goes on past xEnd to the right edge, as the closing repeat
        // sign stands in that strip.
        const auto staffRight = lastLine ? in.rightEdge : line.xEnd;
        // Lines never get thinner than one pixel, however small the staff space.
        const auto th = std::max (0.13f * s, 1.0f);
        const auto b = std::max (0.16f * s, 1.0f);
        const auto left = header.leftMargin;
        const auto ink = inkColour;

        for (int i = 0; i < 5; ++i)
        {
            out.rect (left, staffTop + (float) i * s - th / 2.0f, staffRight - left, th, greyColour);

            if (in.piano)
                out.rect (left, bassTop + (float) i * s - th / 2.0f, staffRight - left, th, greyColour);
        }

        if (! in.piano)
            for (int i = 0; i < 6; ++i)
                out.rect (left, tabTop + (float) i * tabSpacing - th / 2.0f, staffRight - left, th, greyColour);

        const auto barLine = [&] (float x, float width)
        {
            // Half a line's thickness is added at each end so that the bar line covers the outer
            // staff lines completely.
            out.rect (x, staffTop - th / 2.0f, width, systemBottom - staffTop + th, ink);
        };

        barLine (left - b / 2.0f, b);

        if (in.piano)
        {
            const auto h = bassBottom - staffTop;
            // The brace widens with the system's height until the factor reaches 1.6, at 8.75
            // staff spaces.
            const auto w = s * std::min (0.9f + 0.08f * h / s, 1.6f);
            // The horizontal and vertical scales differ, which stretches the brace over the full
            // system. Subtracting its scaled right side and 0.35 s leaves that gap before the left
            // margin.
            out.marks.push_back (GlyphMark { glyphs::brace, left - metrics.box (glyphs::brace).right * w - 0.35f * s,
                                             bassBottom, w, h / 4.0f, ink });
            // The clefs stand on the lines they name: G on the second line from the bottom, F on
            // the fourth.
            out.glyph (glyphs::gClef, header.clefX, upperBottom - s, s, ink);
            out.glyph (glyphs::fClef, header.clefX, bassBottom - 3.0f * s, s, ink);
        }
        else
        {
            out.glyph (glyphs::gClef8vb, header.clefX, upperBottom - s, s, ink);

            for (int i = 0; i < 3; ++i)
            {
                TextMark letter;
                letter.utf8 = std::string (1, "TAB"[i]);
                letter.x = header.clefX;
                // Three letters of 1.6 line distances each, starting 0.25 down, reach from 0.25 to
                // 5.05 and so fill the five distances of the tablature.
                letter.y = tabTop + tabSpacing * (1.6f * (float) i + 0.25f);
                letter.width = 2.4f * s;
                letter.height = 1.6f * tabSpacing;
                letter.fontHeight = 1.45f * tabSpacing;
                letter.bold = true;
                letter.centred = true;
                letter.colour = ink;
                out.marks.push_back (letter);
            }
        }

        const auto accidental = input.key.sharpSymbol ? glyphs::sharp : glyphs::flat;
        const auto trebleSteps = keySignatureSteps (input.key, true);
        const auto bassSteps = keySignatureSteps (input.key, false);
        // One diatonic step is half a staff space, and y grows downwards. With bottom step 30,
        // step 38 lies 8 half spaces or 4 s above the bottom line, on the top line.
        const auto stepYOn = [&] (float bottom, int bottomStep, int step) { return bottom - (float) (step - bottomStep) * s / 2.0f; };

        for (size_t i = 0; i < trebleSteps.size(); ++i)
        {
            const auto x = header.keyX + (float) i * header.keyStep;
            // Step 30 is the E above middle C (28), the bottom treble line; 18 is the G on the
            // bottom bass line.
            out.glyph (accidental, x, stepYOn (upperBottom, 30, trebleSteps[i]), s, ink);

            // The index runs over the treble steps, so the bass list must be at least as long.
            if (in.piano)
                out.glyph (accidental, x, stepYOn (bassBottom, 18, bassSteps[i]), s, ink);
        }

        if (line.firstBar == 0)
        {
            const GlyphNumberSpan span { header.timeX, header.timeWidth, s, s };
            const auto numerator = std::to_string (input.meter.numerator);
            const auto denominator = std::to_string (input.meter.denominator);
            drawGlyphNumber (out, numerator, staffTop + s, span, metrics, ink);
            drawGlyphNumber (out, denominator, staffTop + 3.0f * s, span, metrics, ink);

            if (in.piano)
            {
                drawGlyphNumber (out, numerator, bassTop + s, span, metrics, ink);
                drawGlyphNumber (out, denominator, bassTop + 3.0f * s, span, metrics, ink);
            }
        }

        // barX holds the start of each bar and then the line's end. The first entry is where the
        // music starts after the header and gets no bar line; the last is handled below.
        for (size_t i = 1; i + 1 < line.barX.size(); ++i)
            barLine (line.barX[i] - b / 2.0f, b);

        if (! lastLine)
        {
            barLine (line.xEnd - b / 2.0f, b);
        }
        else
        {
            barLine (in.rightEdge - 0.5f * s, 0.5f * s);
            // From the right edge inwards: a thick line of 0.5 s, a gap of 0.4 s, then the thin
            // line.
            const auto thinX = in.rightEdge - 0.9f * s - b;
            barLine (thinX, b);
            const auto radius = 0.22f * s;
            // 0.44 s is the diameter of a dot, so its right side stays 0.16 s clear of the thin
            // line.
            const auto dotX = thinX - 0.16f * s - 0.44f * s + radius;
            // The dots lie in the two spaces around the middle line; on the tablature, 1.5 and 3.5
            // lie evenly about its middle at 2.5.
            std::vector<float> dots { staffTop + 1.5f * s, staffTop + 2.5f * s };

            if (in.piano)
                dots.insert (dots.end(), { bassTop + 1.5f * s, bassTop + 2.5f * s });
            else
                dots.insert (dots.end(), { tabTop + 1.5f * tabSpacing, tabTop + 3.5f * tabSpacing });

            for (const auto y : dots)
                addDot (out, dotX, y, radius, ink);
        }

        const auto context = [&]
        {
            auto c = lineStaffContext (in, line, staffTop, lastLine);
            c.bassTop = bassTop;
            c.bassBottom = bassBottom;
            return c;
        }();

        for (const auto& voice : *in.voices)
        {
            // engraveStaff needs an extent to report into; only the layout pass uses the result,
            // so here each voice gets a new one that is dropped.
            Extent extent { staffTop, upperBottom };
            auto engraved = engraveStaff (context, lineItems (voice, line, in.ticks), voice.treble, voice.voice,
                                          voice.verticalOffset, extent);
            out.marks.insert (out.marks.end(), std::make_move_iterator (engraved.drawing.marks.begin()),
                              std::make_move_iterator (engraved.drawing.marks.end()));
        }
    }

    Drawing drawScore (const ScoreFrameInput& input, const ScoreLayoutResult& layout, float offset)
    {
        Drawing out;

        for (const auto& line : layout.lines)
            drawScoreLine (out, input, line, line.y - offset);

        return out;
    }
}
