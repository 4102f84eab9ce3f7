/*
 * Gives the engraving tests a fixed two-bar line, glyph sizes in round numbers and helpers to
 * build notes and pick marks out of a drawing. A test may set a key first, then builds items with
 * note and rest, passes them to engrave and filters the returned drawing by mark type or glyph.
 * The context points at the fixture's own line, spelling and metrics, so a change to these before
 * engrave is seen by it.
 */
#pragma once

#include "ui/notation/engraving/engraving.h"

#include <gtest/gtest.h>

namespace notation::testing
{
    /** Round glyph sizes so that expected positions are easy to state: noteheads 1.2 spaces wide and one
        tall, every other symbol two tall and one wide, the augmentation dot 0.4 wide. */
    class FixedMetrics : public GlyphMetrics
    {
    public:
        /* Boxes are in staff spaces around the glyph's origin. At 10 pixels to a space a notehead
           is 12 wide, so one centred on x 100 spans 94 to 106, the edges many tests count from. */
        GlyphBox box (std::uint32_t cp) const override
        {
            if (cp == glyphs::noteheadBlack || cp == glyphs::noteheadHalf || cp == glyphs::noteheadWhole)
                return { 0.0f, -0.5f, 1.2f, 0.5f };

            if (cp == glyphs::augmentationDot)
                return { 0.0f, -0.2f, 0.4f, 0.2f };

            return { 0.0f, -1.0f, 1.0f, 1.0f };
        }
    };

    /** One line holding columns every 6 ticks, 2 pixels to a tick from x = 100, and a staff space of 10:
        treble top line at y 100, bass top line at y 200. */
    struct EngravingFixture : public ::testing::Test
    {
        FixedMetrics metrics;
        ScoreLine line;
        SpellContext spell;
        StaffContext context;
        Extent extent { 95.0f, 145.0f };

        EngravingFixture()
        {
            line.firstBar = 0;
            line.endBar = 2;
            line.xStart = 100.0f;
            line.xEnd = 100.0f + 2.0f * 192.0f;
            /* A bar is 96 ticks or 192 pixels long, so the second one starts at tick 96, x 292. */
            line.barX = { 100.0f, 292.0f, line.xEnd };

            /* Every even tick below 192 gets a column, so starts that are multiples of 8, as
               triplets need, have one too. Tick 192 gets only an anchor, at the line's end. */
            for (int tick = 0; tick < 192; tick += 2)
            {
                line.columns[tick] = 100.0f + 2.0f * (float) tick;
                line.anchors.push_back ({ tick, 100.0f + 2.0f * (float) tick });
            }

            line.anchors.push_back ({ 192, line.xEnd });

            context.trebleTop = 100.0f;
            context.trebleBottom = 140.0f;
            context.bassTop = 200.0f;
            context.bassBottom = 240.0f;
            context.s = 10.0f;
            context.spell = &spell;
            context.line = &line;
            context.lineRight = line.xEnd;
            context.glyphs = &metrics;
        }

        void setKey (const KeyAlterations& key)
        {
            /* The key is held twice, in the spelling and in the staff context; both must agree,
               and be set before engrave is called. */
            spell.key = key;
            context.keyAlterations = key;
        }

        static Notated note (int start, int valueRow, std::vector<int> pitches, bool tie = false)
        {
            Notated n;
            n.start = start;
            n.valueRow = valueRow;
            /* The length is taken from the table, so a test that needs another one has to
               overwrite ticks afterwards. */
            n.ticks = noteValues[(size_t) valueRow].ticks;
            n.pitches = std::move (pitches);
            n.tieToNext = tie;
            return n;
        }

        static Notated rest (int start, int valueRow)
        {
            /* An item without pitches is a rest. */
            return note (start, valueRow, {});
        }

        StaffEngraving engrave (const std::vector<Notated>& items, bool treble = true, int voice = 0)
        {
            return engraveStaff (context, items, treble, voice, 0.0f, extent);
        }
    };

    template <typename MarkType>
    std::vector<MarkType> marksOf (const Drawing& drawing)
    {
        /* The marks are copied in drawing order, so the result stays valid when the drawing was a
           temporary, as in many tests. */
        std::vector<MarkType> found;

        for (const auto& mark : drawing.marks)
            if (const auto* m = std::get_if<MarkType> (&mark))
                found.push_back (*m);

        return found;
    }

    inline std::vector<GlyphMark> glyphsOf (const Drawing& drawing, std::uint32_t codePoint)
    {
        std::vector<GlyphMark> found;

        for (const auto& g : marksOf<GlyphMark> (drawing))
            if (g.codePoint == codePoint)
                found.push_back (g);

        return found;
    }
}
