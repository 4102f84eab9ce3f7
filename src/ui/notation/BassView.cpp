/*
 * Paints the bass part of a chain twice: the notes of one slot on a fretboard along the bottom,
 * and the whole pass as tablature above it. The bass notes are picked out of the shown notes and
 * given strings and frets once, so both pictures agree on every position. The chain position is
 * wrapped into a single pass, and that one time decides the current slot, the highlighted notes
 * and the playhead. Painting order matters throughout, since later shapes cover earlier ones.
 */
#include "BassView.h"
#include "BassTabLayout.h"
#include "NoteColours.h"
#include "ResultTiming.h"

#include "localisation/localisation.h"
#include "ui/shell/Shell.h"

#include <algorithm>
#include <cmath>

namespace basstab
{
    namespace
    {
        juce::Colour entry (int n) { return skin::palette.colourAt (n); }
        juce::Colour entry (int n, juce::uint8 alpha) { return skin::palette.colourAt (n).withAlpha (alpha); }

        const char* const stringNames[4] { "E", "A", "D", "G" };
    }

    void paintBassView (juce::Graphics& g, const notation::NotationSnapshot& snapshot,
                        const std::vector<ShownNote>& notes, float W, float H)
    {
        const auto& chain = snapshot.chain;
        const double length = result::chainLength (chain);

        std::vector<BassNote> bass;

        for (const auto& note : notes)
            if (note.part == 1 && note.melody == 0)
                bass.push_back ({ note.start, note.end, note.pitch });

        // The length is a divisor further down, so a chain without any must leave here.
        if (length <= 0.0 || bass.empty())
        {
            g.setColour (entry (6));
            g.setFont (makeUiFont (14.0f, false));
            g.drawText (localise ("Добавь аккорды в цепочку — здесь появится партия баса"),
                        juce::Rectangle<float> (0.0f, 0.0f, W, H), juce::Justification::centred, true);
            return;
        }

        const auto tab = assignStrings (std::move (bass));

        const bool playing = snapshot.chainPosition >= 0.0;
        // Wraps a position that keeps counting over repeats into one pass: with a length of 8,
        // position 19.5 has 2 full passes behind it and gives 3.5. While stopped, -1 lies before
        // every slot.
        const double p = playing ? snapshot.chainPosition - std::floor (snapshot.chainPosition / length) * length : -1.0;
        // While stopped the fretboard shows the notes of the first slot, so uses of this index
        // that mean "in play" must also test playing.
        const int current = playing ? result::currentSlot (chain, p) : 0;
        const double slotBegin = result::slotStart (chain, current);
        const double slotEnd = slotBegin + chain.slots[(size_t) current].bars;

        // The end is exclusive, so of two notes that touch only the later one sounds. The small
        // tolerance lets a note light up when rounding leaves p a hair before its start.
        const auto sounds = [&] (const TabNote& n) { return playing && n.start <= p + 1e-6 && n.end > p; };
        const auto name = [&] (int pitch)
        {
            // The second modulo keeps the pitch class in 0 to 11 for a negative pitch too, as %
            // keeps the sign: -1 gives -1, then 11.
            const int pc = ((pitch % 12) + 12) % 12;
            return juce::String (notecolours::noteName (pc, theory::spellsWithFlats (pc, snapshot.key, snapshot.mode)));
        };

        // The fretboard.
        const float boardX = 70.0f, boardY = H - 114.0f, boardW = W - 86.0f;
        // Twelve frets fill the board because assignStrings never goes above fret 12.
        const float fretW = boardW / 12.0f;
        g.setColour (entry (2));
        g.fillRoundedRectangle (boardX, boardY, boardW, 92.0f, 4.0f);

        g.setColour (entry (5, 0x1F));

        // A marker sits in the middle of its fret, half a width before the fret's wire.
        for (int m : { 3, 5, 7, 9 })
            g.fillEllipse (boardX + ((float) m - 0.5f) * fretW - 5.0f, boardY + 41.0f, 10.0f, 10.0f);

        g.fillEllipse (boardX + 11.5f * fretW - 5.0f, boardY + 25.0f, 10.0f, 10.0f);
        g.fillEllipse (boardX + 11.5f * fretW - 5.0f, boardY + 57.0f, 10.0f, 10.0f);

        g.setColour (entry (5, 0xCC));
        g.fillRect (67.0f, boardY, 4.0f, 92.0f);

        g.setFont (makeUiFont (11.0f, false));

        for (int j = 1; j <= 12; ++j)
        {
            g.setColour (entry (5, 0x4C));
            g.fillRect (boardX + (float) j * fretW - 0.75f, boardY, 1.5f, 92.0f);
            g.setColour (entry (6));
            g.drawText (juce::String (j), juce::Rectangle<float> (boardX + (float) (j - 1) * fretW, boardY + 95.0f, fretW, 16.0f),
                        juce::Justification::centred, false);
        }

        // String 0, the lowest, lies at the bottom as in the tablature. The strings span 68 of the
        // 92 pixels, which leaves 12 above and below.
        const auto stringY = [boardY] (int s) { return boardY + 12.0f + (float) (3 - s) * 68.0f / 3.0f; };

        for (int s = 0; s < 4; ++s)
        {
            const float ys = stringY (s);
            const float thick = (float) (3 - s);
            g.setColour (entry (5, 0x73));
            // The line grows with thick from 1 pixel for G to 2.5 for E, and starts half its
            // height above ys so that it stays centred there.
            g.fillRect (40.0f, ys - 0.5f - 0.25f * thick, W - 56.0f, 1.0f + 0.5f * thick);
            g.setColour (entry (6));
            g.setFont (makeUiFont (12.0f, true));
            g.drawText (stringNames[s], juce::Rectangle<float> (8.0f, ys - 8.0f, 24.0f, 16.0f),
                        juce::Justification::centred, false);
        }

        g.setFont (makeUiFont (11.0f, true));

        // The first round draws the silent notes and the second the sounding ones. Several notes
        // of a slot can share a position, and this order keeps the highlighted dot on top.
        for (int round = 0; round < 2; ++round)
        {
            for (const auto& n : tab)
            {
                // A note belongs to the slot in which it starts, so one held over from the slot
                // before gets no dot here.
                if (n.start < slotBegin - 1e-6 || n.start >= slotEnd - 1e-6 || sounds (n) != (round == 1))
                    continue;

                const bool on = round == 1;
                const float r = on ? 11.0f : 9.0f;
                // An open string has no fret to stand in, so its dot goes left of the nut, on the
                // part of the string that starts at 40.
                const float cx = n.fret == 0 ? 51.0f : boardX + ((float) n.fret - 0.5f) * fretW;
                const float cy = stringY (n.string);
                const juce::Rectangle<float> dot (cx - r, cy - r, 2.0f * r, 2.0f * r);
                g.setColour (on ? entry (7) : entry (8, 0x59));
                g.fillEllipse (dot);
                g.setColour (entry (on ? 9 : 5));
                g.drawText (name (n.pitch), dot, juce::Justification::centred, false);
            }
        }

        // The tablature.
        const auto grid = layoutTab (length, W, H);
        const int bars = grid.bars;
        const float sp = grid.lineSpacing;

        for (int row = 0; row < grid.rows; ++row)
        {
            // The last row may be partly filled: 10 bars at 4 per row leave 2 for the third, and
            // its lines stop there.
            const int barsIn = std::min (bars - row * grid.barsPerRow, grid.barsPerRow);

            if (barsIn <= 0)
                continue;

            // The 24 pixels above the top line hold the chord names. Notes and playhead below rely
            // on the same offset, so they must change together.
            const float y0 = grid.rowY (row) + 24.0f;

            for (int s = 0; s < 4; ++s)
            {
                const float y = y0 + (float) (3 - s) * sp;
                g.setColour (entry (5, 0x4C));
                g.fillRect (40.0f, y - 0.5f, (float) barsIn * grid.barW, 1.0f);
                g.setColour (entry (6));
                g.setFont (makeUiFont (11.0f, true));
                g.drawText (stringNames[s], juce::Rectangle<float> (8.0f, y - 7.0f, 22.0f, 14.0f),
                            juce::Justification::centred, false);
            }

            g.setColour (entry (5, 0x80));

            // One line more than there are bars, to close the last one.
            for (int b = 0; b <= barsIn; ++b)
                g.fillRect (40.0f + (float) b * grid.barW - 0.75f, y0, 1.5f, 3.0f * sp);
        }

        g.setFont (makeUiFont (13.0f, true));

        for (int i = 0; i < chain.count; ++i)
        {
            if (chain.slots[(size_t) i].rest)
                continue;

            const double t = result::slotStart (chain, i);
            g.setColour (entry (playing && i == current ? 7 : 5));
            g.drawText (chain.chordName (i, snapshot.key, snapshot.mode),
                        juce::Rectangle<float> (grid.x (t) + 3.0f, grid.rowY (grid.rowOf (t)), 90.0f, 14.0f),
                        juce::Justification::centredLeft, true);
        }

        g.setFont (makeUiFont (12.0f, true));

        // The boxes come after the string lines and cover them, so that the fret numbers stay
        // readable.
        for (const auto& n : tab)
        {
            const bool on = sounds (n);
            const float y = grid.rowY (grid.rowOf (n.start)) + 24.0f + (float) (3 - n.string) * sp;
            // Frets from 10 up have two digits and need the wider box.
            const juce::Rectangle<float> box (grid.x (n.start) + 4.0f, y - 7.0f, n.fret >= 10 ? 17.0f : 12.0f, 14.0f);
            g.setColour (entry (on ? 7 : 12));
            g.fillRoundedRectangle (box, 3.0f);
            g.setColour (entry (on ? 9 : 5));
            g.drawText (juce::String (n.fret), box, juce::Justification::centred, false);
        }

        if (playing)
        {
            g.setColour (entry (7, 0xCC));
            // Drawn last to stay on top. It reaches from 8 pixels above the top line to 8 below
            // the bottom one.
            g.fillRect (grid.x (p) - 1.0f, grid.rowY (grid.rowOf (p)) + 16.0f, 2.0f, 3.0f * sp + 16.0f);
        }
    }
}
