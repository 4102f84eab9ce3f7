/*
 * Draws a six-string fretboard strip into a Drawing and marks on it the positions used in one
 * slot. The board is built from rectangles, eight-part circles and text marks, in an order that
 * puts the dots over the strings. Notes are first gathered into sets of string and fret, so a
 * position played several times is drawn once. All heights derive from the top of the strip and
 * all widths from the two margins. The input's notes pointer must be valid, even when there is no
 * slot to show.
 */
#include "FretboardStrip.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace notation
{
    namespace
    {
        Argb withAlpha (Argb colour, std::uint32_t alpha) noexcept
        {
            // Replaces the top byte and keeps the colour, so any alpha the colour had before is
            // lost.
            return (colour & 0x00FFFFFFu) | (alpha << 24);
        }

        void circle (Drawing& out, float cx, float cy, float radius, Argb colour)
        {
            constexpr int segments = 8;
            const auto step = 2.0f * 3.14159265f / segments;
            // Each of the eight curves needs its control point where the tangents at its two ends
            // meet. That is outside the circle, at radius / cos(22.5°), about 1.082 times the
            // radius.
            const auto control = radius / std::cos (step / 2.0f);
            std::vector<PathStep> steps { { PathStep::move, cx + radius, cy } };

            for (int i = 1; i <= segments; ++i)
            {
                const auto a = step * (float) i;
                const auto mid = a - step / 2.0f;
                // A quad step takes its end point first and the control point second.
                steps.push_back ({ PathStep::quad, cx + radius * std::cos (a), cy + radius * std::sin (a),
                                   cx + control * std::cos (mid), cy + control * std::sin (mid) });
            }

            steps.push_back ({ PathStep::close });
            out.path (std::move (steps), colour);
        }

        void text (Drawing& out, std::string utf8, float x, float y, float w, float h, float fontHeight, bool bold,
                   bool centred, Argb colour)
        {
            TextMark m;
            m.utf8 = std::move (utf8);
            m.x = x;
            m.y = y;
            m.width = w;
            m.height = h;
            m.fontHeight = fontHeight;
            m.bold = bold;
            m.centred = centred;
            m.colour = colour;
            out.marks.push_back (m);
        }

        Argb darkened (Argb colour, float factor) noexcept
        {
            // Each channel is scaled and shifted back on its own: 130 * 0.7692308 becomes 100. The
            // factor must not exceed 1, or a channel could spill into its neighbour.
            const auto channel = [&] (int shift) { return (Argb) std::lround (((colour >> shift) & 0xFF) * factor) << shift; };
            return (colour & 0xFF000000u) | channel (16) | channel (8) | channel (0);
        }
    }

    void drawFretboardStrip (Drawing& out, const FretboardStripInput& in)
    {
        const auto& notes = *in.notes;
        auto maxFret = 0;

        for (const auto& n : notes)
            maxFret = std::max (maxFret, n.fret);

        // Shows one fret beyond the highest used, within 12 to 15: a highest fret of 5 gives 12
        // and one of 13 gives 14.
        const auto frets = std::min (std::max (12, maxFret + 1), 15);
        const auto v = in.top;

        out.rect (in.leftMargin, v, in.rightEdge - in.leftMargin, 1.0f, withAlpha (greyColour, 0x40));

        const auto W = std::min (in.rightEdge - in.leftMargin - 60.0f, 940.0f);
        // Centres the strip and moves it 10 pixels right to make room for the string names.
        // Margins at 40 and 1040 give a width of 940 and c = 540 - 470 + 10 = 80, so the board
        // starts at 102.
        const auto c = (in.rightEdge + in.leftMargin) / 2.0f - W / 2.0f + 10.0f;
        const auto boardX = c + 22.0f;
        const auto fretWidth = (W - 22.0f) / (float) frets;
        const auto boardTop = v + 5.0f;
        const auto stringBase = v + 10.0f;

        out.rect (boardX, boardTop, W - 22.0f, 50.0f, 0xFFF0EADF);

        const auto fretCentre = [&] (int fret) { return boardX + ((float) fret - 0.5f) * fretWidth; };

        for (const auto fret : { 3, 5, 7, 9, 15 })
            if (fret <= frets)
                circle (out, fretCentre (fret), stringBase + 20.0f, 3.0f, withAlpha (greyColour, 0x47));

        // Fret 12 is always on the board, as at least 12 are shown, so its pair of markers needs
        // no test.
        circle (out, fretCentre (12), stringBase + 12.0f, 3.0f, withAlpha (greyColour, 0x47));
        circle (out, fretCentre (12), stringBase + 28.0f, 3.0f, withAlpha (greyColour, 0x47));

        for (int k = 0; k <= frets; ++k)
        {
            const auto x = boardX + (float) k * fretWidth;

            if (k == 0)
                out.rect (x - 1.5f, boardTop, 3.0f, 50.0f, inkColour);
            else
                out.rect (x - 0.5f, boardTop, 1.0f, 50.0f, withAlpha (greyColour, 0xBF));
        }

        static const char* const names[] = { "E", "A", "D", "G", "B", "E" };
        const auto stringColour = darkened (greyColour, 0.7692308f);

        for (int i = 0; i < 6; ++i)
        {
            const auto row = (float) (5 - i);
            // String 0 is the bottom row and the thickest, 2.05 pixels against 0.8 at the top. The
            // offset of about half the thickness keeps each line centred on its row.
            out.rect (c + 2.0f, stringBase + 8.0f * row - 0.4f - 0.12f * row, W - 2.0f, 0.8f + 0.25f * row, stringColour);
            TextMark name;
            name.utf8 = names[i];
            name.x = c - 11.0f;     // an 8-pixel box centred at the right of the 13-pixel label column
            name.y = stringBase + 8.0f * row - 4.0f;
            name.width = 8.0f;
            name.height = 8.0f;
            name.fontHeight = 7.6f;
            name.bold = true;
            name.centred = true;
            name.colour = stringColour;
            out.marks.push_back (name);
        }

        for (int k = 1; k <= frets; ++k)
            text (out, std::to_string (k), fretCentre (k) - 10.0f, v + 57.0f, 20.0f, 11.0f, 10.5f, false, true, greyColour);

        // An empty slot range leaves the bare board.
        if (in.slotEnd <= in.slotStart)
            return;

        // Repeats of a position collapse into one entry. The second set records whether any of
        // them is under the playhead, so a silent repeat cannot hide the highlight.
        std::set<std::pair<int, int>> positions, soundingPositions;

        for (const auto& n : notes)
        {
            if (n.start < in.slotStart || n.start >= in.slotEnd || n.string < 0 || n.fret < 0)
                continue;

            positions.insert ({ n.string, n.fret });

            // The end tick is exclusive: a note from 0 to 480 no longer sounds at tick 480.
            if (in.play.playing && in.play.playTick >= n.start && in.play.playTick < n.end)
                soundingPositions.insert ({ n.string, n.fret });
        }

        for (const auto& position : positions)
        {
            const auto [string, fret] = position;
            const auto sounding = soundingPositions.count (position) > 0;
            // An open string is marked left of the nut, as fretCentre(0) would fall too close to
            // it.
            const auto x = fret == 0 ? c + 9.9f : fretCentre (fret);
            const auto y = stringBase + 8.0f * (float) (5 - string);
            const auto radius = sounding ? 7.0f : 5.5f;
            circle (out, x, y, radius, sounding ? highlightColour : withAlpha (greyColour, 0x99));
            text (out, std::to_string (fret), x - radius, y - radius, 2.0f * radius, 2.0f * radius,
                  sounding ? 10.0f : 8.5f, true, true, 0xFFFFFFFF);
        }
    }
}
