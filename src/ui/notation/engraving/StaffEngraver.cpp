/*
 * Engraves the notes and rests of one voice on one staff as glyphs, rectangles and paths, and
 * widens the caller's extent as it goes. engraveStaff hands the items to a short-lived Engraver
 * whose run() makes several passes over one shared list of item layouts. The early passes settle
 * spelling, beam groups and stem directions; the later ones draw heads, beams, stems, ties and
 * triplets from the positions stored so far. Later passes read what earlier ones wrote, so their
 * order matters. Heights come from diatonic steps through yOf.
 */
#include "StaffEngraver.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace notation
{
    namespace
    {
        // Steps count staff positions, line and space alike, so neighbouring lines are 2 apart and
        // firstLedgerAbove is bottomStep + 10: the top line is step 38 in the treble and the first
        // ledger line above it 40.
        struct Staff
        {
            int bottomStep, middleStep, firstLedgerAbove;
            float bottomY, topY, middleY;
        };

        Staff staffOf (const StaffContext& c, bool treble) noexcept
        {
            if (treble)
                return { 30, 34, 40, c.trebleBottom, c.trebleTop, c.trebleTop + 2.0f * c.s };

            return { 18, 22, 28, c.bassBottom, c.bassTop, c.bassTop + 2.0f * c.s };
        }

        // y grows downwards, so a higher step gives a smaller y, half a space per step. With s =
        // 9, treble step 34 lies 4 * 9 / 2 = 18 above the bottom line.
        float yOf (const Staff& staff, float s, int step) noexcept
        {
            return staff.bottomY - (float) (step - staff.bottomStep) * s / 2.0f;
        }

        std::uint32_t restSymbol (const Notated& item) noexcept
        {
            if (item.wholeBarRest)
                return glyphs::restWhole;

            switch (item.value().kind)
            {
                case wholeNote:     return glyphs::restWhole;
                case halfNote:      return glyphs::restHalf;
                case quarterNote:   return glyphs::restQuarter;
                case eighthNote:    return glyphs::rest8th;
                case sixteenthNote: return glyphs::rest16th;
                default:            return glyphs::rest32nd;
            }
        }

        std::uint32_t headSymbol (int kind) noexcept
        {
            return kind == wholeNote ? glyphs::noteheadWhole : (kind == halfNote ? glyphs::noteheadHalf : glyphs::noteheadBlack);
        }

        std::uint32_t flagSymbol (int kind, bool up) noexcept
        {
            if (kind == eighthNote)
                return up ? glyphs::flag8thUp : glyphs::flag8thDown;

            if (kind == sixteenthNote)
                return up ? glyphs::flag16thUp : glyphs::flag16thDown;

            return up ? glyphs::flag32ndUp : glyphs::flag32ndDown;
        }

        // Values outside -2 to 1 fall through to the double sharp, so callers must filter out
        // noAccidental first, as drawAccidentals does.
        std::uint32_t accidentalSymbol (int alteration) noexcept
        {
            switch (alteration)
            {
                case -2: return glyphs::doubleFlat;
                case -1: return glyphs::flat;
                case 0:  return glyphs::natural;
                case 1:  return glyphs::sharp;
                default: return glyphs::doubleSharp;
            }
        }

        Argb ledgerColour (Argb grey) noexcept
        {
            const auto scale = [] (Argb channel) { return (Argb) ((float) channel * 0.7407407f); };
            return (grey & 0xFF000000u) | (scale ((grey >> 16) & 0xFF) << 16) | (scale ((grey >> 8) & 0xFF) << 8)
                   | scale (grey & 0xFF);
        }

        bool hasFlag (const Notated& item, const ItemLayout& layout) noexcept
        {
            return item.value().kind >= eighthNote && layout.beamGroup < 0;
        }

        // Holds ctx, items and extent by reference, so those must outlive it. layouts runs
        // parallel to items: index i means the same item in both.
        class Engraver
        {
        public:
            Engraver (const StaffContext& c, const std::vector<Notated>& i, bool t, int v, float o, Extent& e)
                : ctx (c), items (i), treble (t), voice (v), offset (o), extent (e),
                  staff (staffOf (c, t)), s (c.s), stemT (0.12f * c.s),
                  noteheadWidth (box (glyphs::noteheadBlack).right * c.s)
            {
                result.items.resize (items.size());
            }

            StaffEngraving run()
            {
                if (items.empty())
                    return {};

                // chooseStems compares the heads and needs the beam groups, because a group shares
                // one direction; drawNote in turn needs that direction to place heads, dots and
                // stems.
                spellHeads();
                findBeamGroups();
                chooseStems();

                for (size_t i = 0; i < items.size(); ++i)
                {
                    if (items[i].pitches.empty())
                        drawRest (i);
                    else
                        drawNote (i);
                }

                // Beams need the stem x of each member from drawNote and then replace the members'
                // stem tips, so stems can be drawn only afterwards. Ties also wait until here
                // because they end at the next item's leftEdge.
                drawBeams();

                for (size_t i = 0; i < items.size(); ++i)
                    if (! items[i].pitches.empty())
                        drawStemFlagAndTies (i);

                drawTriplets();
                // result is a member, so it would be copied without the explicit move; out and
                // layouts refer into it and must not be used afterwards.
                return std::move (result);
            }

        private:
            const StaffContext& ctx;
            const std::vector<Notated>& items;
            const bool treble;
            // Above 0 stems point up and ties curve above, below 0 the reverse, and at 0 the heads
            // decide.
            const int voice;
            // Shifts rests, and the room triplet marks leave for rests; note heads ignore it.
            const float offset;
            Extent& extent;
            const Staff staff;
            const float s, stemT, noteheadWidth;
            StaffEngraving result;
            Drawing& out = result.drawing;
            std::vector<ItemLayout>& layouts = result.items;
            int groupCount = 0;

            GlyphBox box (std::uint32_t cp) const
            {
                return ctx.glyphs != nullptr ? ctx.glyphs->box (cp) : GlyphBox {};
            }

            float y (int step) const noexcept    { return yOf (staff, s, step); }

            float xOfTick (double tick) const
            {
                return ctx.line != nullptr ? tickX (*ctx.line, tick) : 0.0f;
            }

            std::pair<int, int> spell (int pitch, int tick) const
            {
                if (ctx.spell != nullptr)
                    return spellPitch (*ctx.spell, pitch, tick);

                SpellContext keyOnly;
                keyOnly.key = ctx.keyAlterations;
                return spellPitch (keyOnly, pitch, tick);
            }

            Argb colourOf (const Notated& item) const noexcept
            {
                return item.playing ? ctx.highlight : ctx.ink;
            }

            //==============================================================================
            void spellHeads()
            {
                // Alteration last written at each step in the current bar. It is keyed by step, so
                // an accidental does not carry over to other octaves, and it is emptied when the
                // bar number changes.
                std::map<int, int> inForce;
                int previousBar = -1;
                const auto w = std::max (1, ctx.ticksPerBar);

                for (size_t i = 0; i < items.size(); ++i)
                {
                    const auto& item = items[i];
                    const auto bar = item.start / w;

                    if (bar != previousBar)
                        inForce.clear();

                    previousBar = bar;
                    const auto tiedIn = i > 0 && items[i - 1].tieToNext;
                    auto& heads = layouts[i].heads;

                    for (const auto pitch : item.pitches)
                    {
                        const auto [step, alteration] = spell (pitch, item.start);
                        const auto found = inForce.find (step);
                        // A step not yet seen in this bar falls back on the key; the double modulo
                        // keeps the index within 0 to 6 for negative steps, as -1 becomes 6.
                        const auto current = found != inForce.end() ? found->second
                                                                    : ctx.keyAlterations[(size_t) (((step % 7) + 7) % 7)];
                        // An accidental prints only where the alteration differs from the one in
                        // force. With a key alteration of 1, a first 0 prints a natural, a second
                        // 0 prints nothing and a following 1 prints a sharp. Heads tied in from
                        // the previous item print none.
                        const auto print = tiedIn || alteration == current ? noAccidental : alteration;
                        heads.emplace_back (step, print);
                        inForce[step] = alteration;
                    }

                    // Later code takes front() as the lowest head and back() as the highest.
                    // Pitches that share a step leave one head, and the stable sort makes it the
                    // one that came first in item.pitches.
                    std::stable_sort (heads.begin(), heads.end(), [] (auto& a, auto& b) { return a.first < b.first; });
                    heads.erase (std::unique (heads.begin(), heads.end(), [] (auto& a, auto& b) { return a.first == b.first; }),
                                 heads.end());
                }
            }

            // Collects runs of eighths and shorter notes that follow one another without a gap
            // inside one beat. With 24 ticks to the beat, eighths at 0 and 12 share a beam, while
            // one at 24 starts a new run; a rest or a longer note ends the run.
            void findBeamGroups()
            {
                const auto a = std::max (1, ctx.beatTicks);
                size_t i = 0;

                while (i < items.size())
                {
                    const auto beamable = [&] (size_t k) { return ! items[k].pitches.empty() && items[k].value().kind >= eighthNote; };

                    if (! beamable (i))
                    {
                        ++i;
                        continue;
                    }

                    auto j = i + 1;

                    while (j < items.size() && beamable (j) && items[j].start / a == items[i].start / a
                           && items[j].start == items[j - 1].start + items[j - 1].ticks)
                        ++j;

                    if (j - i >= 2)
                    {
                        for (auto k = i; k < j; ++k)
                            layouts[k].beamGroup = groupCount;

                        ++groupCount;
                    }

                    i = j;
                }
            }

            void chooseStems()
            {
                for (size_t i = 0; i < items.size(); ++i)
                {
                    if (items[i].pitches.empty())
                        continue;

                    if (voice != 0)
                    {
                        layouts[i].stemUp = voice > 0;
                        continue;
                    }

                    int above = -99, below = -99;

                    for (size_t k = 0; k < items.size(); ++k)
                    {
                        // Only the item itself and members of its own beam group count. Every
                        // member therefore compares the same heads and gets the same direction,
                        // which drawBeams depends on.
                        if (k != i && (layouts[i].beamGroup < 0 || layouts[k].beamGroup != layouts[i].beamGroup))
                            continue;

                        for (const auto& head : layouts[k].heads)
                        {
                            above = std::max (above, head.first - staff.middleStep);
                            below = std::max (below, staff.middleStep - head.first);
                        }
                    }

                    // The head farthest from the middle line decides. Treble heads at 32 and 38
                    // give above = 4 and below = 2, so the stem goes down, as it does when both
                    // are equal.
                    layouts[i].stemUp = above < below;
                }
            }

            //==============================================================================
            void drawRest (size_t i)
            {
                const auto& item = items[i];
                const auto symbol = restSymbol (item);
                float x = xOfTick (item.start);

                if (item.wholeBarRest && ctx.line != nullptr)
                {
                    // Whole-bar rests are centred between bar lines. barX ends with the closing
                    // bar line, so k + 1 exists for the last bar too: bar 5 on a line whose first
                    // bar is 4 gives k = 1, between barX[1] and barX[2].
                    const auto k = item.start / std::max (1, ctx.ticksPerBar) - ctx.line->firstBar;
                    const auto& barX = ctx.line->barX;

                    if (k >= 0 && (size_t) k + 1 < barX.size())
                        x = (barX[(size_t) k] + barX[(size_t) k + 1]) / 2.0f;
                }

                const auto hangs = item.wholeBarRest || item.value().kind == wholeNote;
                float restY = (hangs ? staff.topY + s : staff.middleY) + offset;

                if (voice != 0 && ! item.wholeBarRest)
                {
                    // With a forced voice the rest moves outwards, up or down with the voice's
                    // sign, at least as far as the outermost head of an adjacent note.
                    // Neighbouring rests have no influence.
                    for (const auto k : { (int) i - 1, (int) i + 1 })
                    {
                        if (k < 0 || k >= (int) items.size() || items[(size_t) k].pitches.empty())
                            continue;

                        const auto& neighbour = items[(size_t) k];
                        int extreme = voice > 0 ? -1000 : 1000;

                        for (const auto pitch : neighbour.pitches)
                        {
                            const auto step = spell (pitch, neighbour.start).first;
                            extreme = voice > 0 ? std::max (extreme, step) : std::min (extreme, step);
                        }

                        restY = voice > 0 ? std::min (restY, y (extreme)) : std::max (restY, y (extreme));
                    }

                    // Snaps to whole spaces from the top line so the rest sits on a line position.
                    // With s = 9, a rest 23 below the top line moves to 27.
                    restY = staff.topY + s * (float) std::round ((restY - staff.topY) / s);
                }

                const auto b = box (symbol);
                const auto w = b.right * s;
                out.glyph (symbol, x - w / 2.0f, restY, s, colourOf (item));
                extent.widen (restY + s * b.top);
                extent.widen (restY + s * b.bottom);

                if (item.value().dotted && ! item.wholeBarRest)
                    out.glyph (glyphs::augmentationDot, x + w / 2.0f + 0.3f * s, staff.topY + 1.5f * s + offset, s,
                               colourOf (item));
            }

            // Places one item's heads, ledger lines, dots and accidentals, and leaves its edges
            // and stem geometry in the layout for the beam, stem and tie passes. Needs at least
            // one head, which run() ensures by sending items without pitches to drawRest.
            void drawNote (size_t i)
            {
                const auto& item = items[i];
                auto& layout = layouts[i];
                const auto kind = item.value().kind;
                const auto head = headSymbol (kind);
                const auto hw = box (head).right * s;
                const auto columnX = xOfTick (item.start);
                const auto mainLeft = columnX - hw / 2.0f;
                const auto secondLeft = layout.stemUp ? mainLeft + hw - stemT : mainLeft - hw + stemT;

                // Heads a second apart alternate between the main column and the one across the stem.
                struct Placed
                {
                    int step;
                    float left;
                };

                std::vector<Placed> placed;
                const auto count = layout.heads.size();
                bool previousInMain = false;
                int previousStep = 0;

                for (size_t n = 0; n < count; ++n)
                {
                    // Heads are taken from the stem's base towards its tip, so the first one stays
                    // in the main column. A cluster on 30, 31 and 32 with the stem up gives main,
                    // across, main.
                    const auto step = layout.heads[layout.stemUp ? n : count - 1 - n].first;
                    const auto second = n > 0 && std::abs (step - previousStep) == 1 && previousInMain && kind != wholeNote;
                    placed.push_back ({ step, second ? secondLeft : mainLeft });
                    previousInMain = ! second;
                    previousStep = step;
                }

                layout.leftEdge = placed.front().left;
                layout.rightEdge = placed.front().left + hw;

                for (const auto& p : placed)
                {
                    layout.leftEdge = std::min (layout.leftEdge, p.left);
                    layout.rightEdge = std::max (layout.rightEdge, p.left + hw);
                }

                const auto lowest = layout.heads.front().first;
                const auto highest = layout.heads.back().first;
                const auto ledger = ledgerColour (ctx.grey);

                const auto ledgerLine = [&] (int step)
                {
                    const auto ly = y (step);
                    out.rect (layout.leftEdge - 0.4f * s, ly - 0.08f * s, layout.rightEdge - layout.leftEdge + 0.8f * s,
                              0.16f * s, ledger);
                    extent.widen (ly);
                };

                // Ledger lines run from the staff out to the outermost head, every second step: a
                // treble head at 43 gets lines at 40 and 42, one at 39 gets none.
                for (int step = staff.firstLedgerAbove; step <= highest; step += 2)
                    ledgerLine (step);

                for (int step = staff.bottomStep - 2; step >= lowest; step -= 2)
                    ledgerLine (step);

                const auto colour = colourOf (item);

                for (const auto& p : placed)
                {
                    const auto hy = y (p.step);
                    out.glyph (head, p.left, hy, s, colour);
                    extent.widen (hy - s / 2.0f);
                    extent.widen (hy + s / 2.0f);
                    layout.headPositions.push_back ({ p.step, p.left + hw / 2.0f, hy });
                }

                layout.dotsRight = layout.rightEdge;

                if (item.value().dotted)
                {
                    auto dotX = layout.rightEdge + 0.35f * s;

                    if (layout.stemUp && hasFlag (item, layout))
                        dotX = std::max (dotX, mainLeft + hw - stemT + box (flagSymbol (kind, true)).right * s + 0.25f * s);

                    for (const auto& p : placed)
                    {
                        // A head on a line has its dot in the space above, 34 to 35; a head in a
                        // space keeps its own height.
                        const auto onLine = (p.step - staff.bottomStep) % 2 == 0;
                        out.glyph (glyphs::augmentationDot, dotX, y (onLine ? p.step + 1 : p.step), s, colour);
                    }

                    layout.dotsRight = dotX + box (glyphs::augmentationDot).right * s;
                }

                drawAccidentals (layout, colour);

                if (layout.stemUp)
                {
                    layout.stemX = mainLeft + hw - stemT / 2.0f;
                    layout.stemBase = y (lowest) - 0.168f * s;
                    // The tip reaches at least the middle line. A treble head at 26 lies two
                    // spaces under the bottom line, so 3.5 spaces end 1.5 above that line and the
                    // middle line, 2 above it, wins. Beamed notes have this tip replaced in
                    // drawBeams.
                    layout.stemTip = std::min (staff.middleY, y (highest) - 3.5f * s);
                }
                else
                {
                    layout.stemX = mainLeft + stemT / 2.0f;
                    layout.stemBase = y (highest) + 0.168f * s;
                    layout.stemTip = std::max (staff.middleY, y (lowest) + 3.5f * s);
                }
            }

            void drawAccidentals (const ItemLayout& layout, Argb colour)
            {
                struct Column
                {
                    std::vector<std::pair<int, int>> symbols;   // step, alteration
                    float width = 0.0f;
                };

                std::vector<Column> columns;

                // Goes from the highest head down and takes the nearest column where every symbol
                // is more than 5 steps away. Heads at 40, 37 and 33 put 37 in a second column,
                // while 33 is 7 steps from 40 and returns to the first.
                for (auto head = layout.heads.rbegin(); head != layout.heads.rend(); ++head)
                {
                    if (head->second == noAccidental)
                        continue;

                    const auto step = head->first;
                    auto column = std::find_if (columns.begin(), columns.end(), [step] (const Column& c)
                    {
                        return std::all_of (c.symbols.begin(), c.symbols.end(),
                                            [step] (const auto& other) { return std::abs (other.first - step) > 5; });
                    });

                    if (column == columns.end())
                    {
                        columns.push_back ({});
                        column = columns.end() - 1;
                    }

                    column->symbols.emplace_back (step, head->second);
                    column->width = std::max (column->width, box (accidentalSymbol (head->second)).right * s);
                }

                // The first column stands next to the heads and later columns go further left.
                // Symbols are aligned on their right edge, and the column's widest symbol sets
                // where the next column begins.
                auto right = layout.leftEdge - 0.25f * s;

                for (const auto& column : columns)
                {
                    for (const auto& [step, alteration] : column.symbols)
                    {
                        const auto symbol = accidentalSymbol (alteration);
                        const auto b = box (symbol);
                        const auto ay = y (step);
                        out.glyph (symbol, right - b.right * s, ay, s, colour);
                        extent.widen (ay + s * b.top);
                        extent.widen (ay + s * b.bottom);
                    }

                    right = right - column.width - 0.15f * s;
                }
            }

            //==============================================================================
            float extremeHeadY (const ItemLayout& layout, bool up) const
            {
                return y (up ? layout.heads.back().first : layout.heads.front().first);
            }

            void drawBeams()
            {
                for (int group = 0; group < groupCount; ++group)
                {
                    std::vector<size_t> members;

                    for (size_t i = 0; i < items.size(); ++i)
                        if (layouts[i].beamGroup == group)
                            members.push_back (i);

                    if (members.size() < 2)
                        continue;

                    const auto up = layouts[members.front()].stemUp;

                    // Stem directions were chosen per group, so the first item speaks for all.
                    const auto a = members.front();
                    const auto z = members.back();
                    const auto ea = extremeHeadY (layouts[a], up);
                    const auto ez = extremeHeadY (layouts[z], up);
                    float slope = 0.0f;
                    bool flat = false;

                    if (members.size() >= 3)
                    {
                        // An inner head that reaches nearer to the beam than both outer heads
                        // makes the beam level.
                        for (size_t k = 1; k + 1 < members.size(); ++k)
                        {
                            const auto e = extremeHeadY (layouts[members[k]], up);

                            if (up ? (e < ea && e < ez) : (e > ea && e > ez))
                                flat = true;
                        }
                    }

                    if (! flat)
                    {
                        // The beam follows half the height difference of the outer heads, at most
                        // one space either way. With s = 9 and heads at y 100 and 70, the rise is
                        // -15 cut to -9, and stems 45 apart give a slope of -0.2.
                        const auto rise = std::clamp ((ez - ea) / 2.0f, -s, s);
                        const auto run = layouts[z].stemX - layouts[a].stemX;
                        slope = run > 0.0f ? rise / run : 0.0f;
                    }

                    int beams = 1;

                    for (const auto m : members)
                        beams = std::max (beams, items[m].value().kind - 2);

                    const auto length = beams == 1 ? 3.25f * s : (beams == 2 ? 3.5f * s : 4.0f * s);
                    const auto x0 = layouts[a].stemX;
                    // b is the beam's y at the first stem. Each member demands its minimum stem
                    // length, and the most demanding one wins: with no slope, one beam, s = 9 and
                    // upward stems from heads at 100 and 91, b is 91 - 29.25 = 61.75.
                    float b = up ? 1.0e9f : -1.0e9f;

                    for (const auto m : members)
                    {
                        const auto e = extremeHeadY (layouts[m], up);
                        const auto along = slope * (layouts[m].stemX - x0);
                        b = up ? std::min (b, e - length - along) : std::max (b, e + length - along);
                    }

                    // Moves the beam further if needed so that each stem also reaches the middle
                    // line.
                    for (const auto m : members)
                    {
                        const auto along = slope * (layouts[m].stemX - x0);
                        b = up ? std::min (b, staff.middleY - along) : std::max (b, staff.middleY - along);
                    }

                    for (const auto m : members)
                        layouts[m].stemTip = b + slope * (layouts[m].stemX - x0);

                    const auto anyPlaying = std::any_of (members.begin(), members.end(), [&] (size_t m) { return items[m].playing; });
                    const auto colour = anyPlaying ? ctx.highlight : ctx.ink;
                    const auto d = up ? 1.0f : -1.0f;

                    // Draws a slanted bar with upright ends, half a space thick and growing from
                    // the stem tips towards the heads. Levels are 0.75 of a space apart, which
                    // leaves a quarter space between bars.
                    const auto beam = [&] (float xa, float xb, int level)
                    {
                        const auto at = [&] (float x) { return b + slope * (x - x0) + (float) level * d * 0.75f * s; };
                        const auto ya = at (xa), yb = at (xb);
                        out.path ({ { PathStep::move, xa, ya }, { PathStep::line, xb, yb },
                                    { PathStep::line, xb, yb + d * 0.5f * s }, { PathStep::line, xa, ya + d * 0.5f * s },
                                    { PathStep::close } },
                                  colour);
                        extent.widen (ya);
                        extent.widen (yb);
                    };

                    const auto xOf = [&] (size_t k) { return layouts[members[k]].stemX; };
                    beam (xOf (0) - stemT / 2.0f, xOf (members.size() - 1) + stemT / 2.0f, 0);

                    // Inner beams join neighbours that both need the level. A member already
                    // joined from the left adds nothing, and one with no such neighbour gets a
                    // stub a notehead wide, pointing right on the first stem and left elsewhere: a
                    // dotted eighth followed by a sixteenth gets a stub to the left.
                    for (int level = 1; level < beams; ++level)
                    {
                        const auto needs = [&] (size_t k) { return items[members[k]].value().kind >= level + 3; };

                        for (size_t k = 0; k < members.size(); ++k)
                        {
                            if (! needs (k))
                                continue;

                            const auto nextNeeds = k + 1 < members.size() && needs (k + 1);
                            const auto previousNeeds = k > 0 && needs (k - 1);

                            if (nextNeeds)
                                beam (xOf (k) - stemT / 2.0f, xOf (k + 1) + stemT / 2.0f, level);
                            else if (! previousNeeds)
                            {
                                if (k == 0)
                                    beam (xOf (k) - stemT / 2.0f, xOf (k) + noteheadWidth, level);
                                else
                                    beam (xOf (k) - noteheadWidth, xOf (k) + stemT / 2.0f, level);
                            }
                        }
                    }
                }
            }

            float tickXForItem (size_t i) const    { return xOfTick (items[i].start); }

            void drawStemFlagAndTies (size_t i)
            {
                const auto& item = items[i];
                const auto& layout = layouts[i];
                const auto kind = item.value().kind;
                const auto colour = colourOf (item);

                if (kind != wholeNote)
                {
                    out.rect (layout.stemX - stemT / 2.0f, std::min (layout.stemBase, layout.stemTip), stemT,
                              std::abs (layout.stemTip - layout.stemBase), colour);
                    extent.widen (layout.stemTip);
                }

                const auto flagged = hasFlag (item, layout);

                if (flagged)
                {
                    const auto flag = flagSymbol (kind, layout.stemUp);
                    const auto b = box (flag);
                    out.glyph (flag, layout.stemX - stemT / 2.0f, layout.stemTip, s, colour);
                    extent.widen (layout.stemTip + s * b.top);
                    extent.widen (layout.stemTip + s * b.bottom);
                }

                if (! item.tieToNext)
                    return;

                const auto n = (int) layout.heads.size();
                const auto last = i + 1 == items.size();

                for (const auto& head : layout.headPositions)
                {
                    int r = 0;

                    // r is the head's rank from the bottom. headPositions can run from the top
                    // down, so the rank is looked up by step.
                    while (r < n && layout.heads[(size_t) r].first != head.step)
                        ++r;

                    bool below;

                    // At voice 0 a single head or the middle one of an odd chord curves away from
                    // the stem. Of the rest, the lower half curves below and the upper half above:
                    // with four heads, ranks 0 and 1 go below, 2 and 3 above.
                    if (voice > 0)
                        below = false;
                    else if (voice < 0)
                        below = true;
                    else if (n == 1 || (n % 2 == 1 && r == n / 2))
                        below = layout.stemUp;
                    else
                        below = 2 * r + 1 < n;

                    const auto dir = below ? 1.0f : -1.0f;
                    float end;

                    if (! last)
                    {
                        const auto& next = layouts[i + 1];
                        const auto sameStep = std::any_of (next.heads.begin(), next.heads.end(),
                                                           [&] (const auto& h) { return h.first == head.step; });

                        // The tie needs a head on the same step in the next item; a rest or a
                        // chord without that step draws none. This also keeps leftEdge from being
                        // taken from a rest, for which drawNote never ran.
                        if (items[i + 1].pitches.empty() || ! sameStep)
                            continue;

                        end = next.leftEdge;
                    }
                    else
                    {
                        // The final item has no next head to aim at, so the tie runs just past the
                        // right end of the line.
                        end = ctx.lineRight + 0.3f * noteheadWidth;
                    }

                    end -= 0.15f * s;
                    auto start = item.value().dotted ? layout.dotsRight + 0.2f * s : layout.rightEdge + 0.15f * s;

                    // A tie above an upward flagged stem would cross the flag, so it starts to the
                    // right of it.
                    if (! below && layout.stemUp && flagged)
                        start = std::max (start, layout.stemX + box (flagSymbol (kind, true)).right * s + 0.1f * s);

                    if (start >= end)
                        continue;

                    const auto y0 = head.y + dir * 0.45f * s;
                    // The height is 0.18 of the length within 0.35 to 0.9 spaces: with s = 9, a
                    // tie 30 long rises 5.4 and one 50 long stops at 8.1.
                    const auto h = std::clamp (0.18f * (end - start), 0.35f * s, 0.9f * s);
                    const auto k = 0.22f * s;
                    const auto mid = (start + end) / 2.0f;
                    // Two quadratic curves share their end points and so taper to both tips. A
                    // quadratic reaches half of its control offset, so the outer peaks at h + k /
                    // 2, the inner at h - k / 2, and the middle is k thick.
                    out.path ({ { PathStep::move, start, y0 },
                                { PathStep::quad, end, y0, mid, y0 + dir * (2.0f * h + k) },
                                { PathStep::quad, start, y0, mid, y0 + dir * (2.0f * h - k) },
                                { PathStep::close } },
                              colour);
                    extent.widen (y0 + dir * (k + h));
                }
            }

            //==============================================================================
            void drawTriplets()
            {
                size_t i = 0;

                while (i < items.size())
                {
                    if (! items[i].value().triplet)
                    {
                        ++i;
                        continue;
                    }

                    // Gathers triplet items until their ticks fill whole quarters. With 24 ticks
                    // to the quarter, three of 8 ticks close at 24 and three of 16 at 48. A run
                    // that ends earlier, at another value or the last item, is still marked as it
                    // stands.
                    size_t j = i;
                    int sum = 0;

                    while (j < items.size() && items[j].value().triplet)
                    {
                        sum += items[j].ticks;
                        ++j;

                        if (sum % ticksPerQuarter == 0)
                            break;
                    }

                    drawTriplet (i, j);
                    i = j;
                }
            }

            void drawTriplet (size_t first, size_t end)
            {
                int up = 0, down = 0;
                bool anyNote = false;

                for (auto k = first; k < end; ++k)
                {
                    if (items[k].pitches.empty())
                        continue;

                    anyNote = true;
                    (layouts[k].stemUp ? up : down) += 1;
                }

                if (! anyNote)
                    return;

                // At voice 0 the side follows the majority of stems, and an even split goes above.
                const auto above = voice > 0 || (voice == 0 && up >= down);
                float e = above ? 1.0e9f : -1.0e9f;
                float left = 1.0e9f, right = -1.0e9f;

                for (auto k = first; k < end; ++k)
                {
                    float top, bottom;

                    if (items[k].pitches.empty())
                    {
                        top = staff.middleY - 1.5f * s + offset;
                        bottom = staff.middleY + 1.5f * s + offset;
                    }
                    else
                    {
                        const auto& layout = layouts[k];
                        top = y (layout.heads.back().first) - s / 2.0f;
                        bottom = y (layout.heads.front().first) + s / 2.0f;

                        if (items[k].value().kind != wholeNote)
                        {
                            if (layout.stemUp)
                                top = std::min (top, layout.stemTip);
                            else
                                bottom = std::max (bottom, layout.stemTip);
                        }
                    }

                    e = above ? std::min (e, top) : std::max (e, bottom);
                    const auto x = tickXForItem (k);
                    left = std::min (left, x - 0.6f * noteheadWidth);
                    right = std::max (right, x + 0.6f * noteheadWidth);
                }

                const auto lineY = above ? e - 0.9f * s : e + 0.9f * s;
                const auto group = layouts[first].beamGroup;
                bool oneBeam = group >= 0;

                // The bracket is dropped only when the beam group and the triplet hold exactly the
                // same items. A beam that runs on to one more note, or covers only part of the
                // triplet, keeps the bracket.
                for (size_t k = 0; k < items.size() && oneBeam; ++k)
                {
                    const auto inside = k >= first && k < end;

                    if (inside != (layouts[k].beamGroup == group))
                        oneBeam = false;
                }

                if (! oneBeam)
                {
                    const auto th = std::max (0.12f * s, 1.0f);
                    const auto w = box (glyphs::tuplet3).right * s;
                    const auto g = w / 2.0f + 0.35f * s;
                    const auto cx = (left + right) / 2.0f;
                    const auto hook = above ? 0.6f * s : -0.6f * s;
                    out.rect (left, lineY - th / 2.0f, cx - g - left, th, ctx.ink);
                    out.rect (cx + g, lineY - th / 2.0f, right - cx - g, th, ctx.ink);
                    out.rect (left, std::min (lineY, lineY + hook), th, std::abs (hook), ctx.ink);
                    out.rect (right - th, std::min (lineY, lineY + hook), th, std::abs (hook), ctx.ink);
                }

                const auto b = box (glyphs::tuplet3);
                const auto w = b.right * s;
                const auto cx = (left + right) / 2.0f;
                // Sets the glyph's origin so that the middle of its box falls on lineY. A box from
                // -1.5 to 0 with s = 9 gives lineY + 6.75, and the digit spans 6.75 either side of
                // the line.
                const auto ny = lineY - s * (b.top + (b.bottom - b.top) / 2.0f);
                out.glyph (glyphs::tuplet3, cx - w / 2.0f, ny, s, ctx.ink);
                extent.widen (ny + s * b.top);
                extent.widen (ny + s * b.bottom);
                extent.widen (lineY);
            }
        };
    }

    float stepY (const StaffContext& context, bool treble, int step) noexcept
    {
        return yOf (staffOf (context, treble), context.s, step);
    }

    StaffEngraving engraveStaff (const StaffContext& context, const std::vector<Notated>& items, bool treble,
                                 int voice, float verticalOffset, Extent& extent)
    {
        // The extent is widened and never reset here, so one extent can gather several voices and
        // staves.
        return Engraver (context, items, treble, voice, verticalOffset, extent).run();
    }
}
