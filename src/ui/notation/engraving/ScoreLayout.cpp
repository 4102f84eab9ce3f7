/*
 * Breaks the bars of a score into lines and stacks the lines down the page. layoutScore measures
 * natural widths once, lets breakLines choose runs of bars that fit, and has makeLine stretch each
 * run to the available width and fix an x for each start tick. It then engraves every line on
 * model staves only to learn how far the notes reach, which gives the staff gaps, the height and
 * y. lineItems and lineStaffContext also serve drawScoreLine, so measuring and drawing select the
 * same items.
 */
#include "ScoreLayout.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace notation
{
    namespace
    {
        constexpr float tabSpacing = 1.1f;  // tablature line distance in staff spaces

        struct Widths
        {
            // Start ticks at which some pitch of any voice needs a printed accidental.
            std::set<int> accidentalTicks;
            std::map<int, float> column;    // tick -> width
            // Natural width of each bar before a line is stretched, padding included.
            std::vector<float> bar;
        };

        Widths measureWidths (const ScoreLayoutInput& in)
        {
            Widths w;
            const auto s = in.s;
            const auto tpb = std::max (1, in.ticks.ticksPerBar);
            const auto total = in.ticks.totalTicks;
            std::set<int> columns, ties;
            KeyAlterations key {};
            bool preferFlats = false;

            if (in.spell != nullptr)
            {
                key = in.spell->key;
                preferFlats = in.spell->preferFlats;
            }

            for (const auto& voice : *in.voices)
            {
                for (const auto& item : voice.items)
                {
                    // All voices and staves share one set of columns, so notes that start together
                    // stand at the same x.
                    columns.insert (item.start);

                    if (item.tieToNext)
                        ties.insert (item.start);

                    // The key signature alone decides here, not the chord sounding at the tick;
                    // the result only reserves room.
                    for (const auto pitch : item.pitches)
                        if (staffPosition (pitch, key, preferFlats).second != noAccidental)
                            w.accidentalTicks.insert (item.start);
                }
            }

            // Every bar starts with 2.1 s of padding: makeLine puts 1.5 s before the first column,
            // and 0.6 s remains after the last.
            w.bar.assign ((size_t) std::max (0, in.ticks.bars), 2.1f * s);

            for (auto it = columns.begin(); it != columns.end(); ++it)
            {
                const auto t = *it;
                const auto barEnd = std::min (total, (t / tpb + 1) * tpb);
                const auto next = std::next (it);
                const auto nextInBar = next != columns.end() && *next < barEnd;
                auto d = (nextInBar ? *next : barEnd) - t;

                // A gap below two ticks counts as one, which also keeps the square root's argument
                // positive.
                if (d < 2)
                    d = 1;

                // Width grows with the square root of the duration, so four times the length takes
                // twice the room: with s = 10, 6 ticks get 23 pixels and 24 ticks get 46. Three
                // ticks would get about 16 and are raised to the minimum of 19.
                auto width = std::max (2.3f * s * std::sqrt ((float) d / 6.0f), 1.9f * s);

                // An accidental stands to the left of its note, so its room is added to the column
                // before it.
                if (nextInBar && w.accidentalTicks.count (*next) > 0)
                    width += 1.1f * s;

                if (ties.count (t) > 0)
                    width += 1.6f * s;

                w.column[t] = width;
                const auto bar = t / tpb;

                if (bar >= 0 && bar < (int) w.bar.size())
                    w.bar[(size_t) bar] += width;
            }

            // The first column of a bar has no earlier column in the bar to carry that room, so
            // the bar itself carries it.
            for (size_t b = 0; b < w.bar.size(); ++b)
                if (w.accidentalTicks.count ((int) b * tpb) > 0)
                    w.bar[b] += 0.8f * s;

            return w;
        }

        float barSum (const Widths& w, int from, int to)
        {
            float sum = 0.0f;

            for (int b = from; b < to; ++b)
                sum += w.bar[(size_t) b];

            return sum;
        }

        std::vector<std::pair<int, int>> breakLines (const ScoreLayoutInput& in, const Widths& w)
        {
            const auto bars = in.ticks.bars;
            const auto s = in.s;
            const auto musicStart = [&] (int firstBar) { return firstBar == 0 ? in.header.firstMusicStart : in.header.otherMusicStart; };
            // Space kept free at the right, larger on the last line for the closing repeat.
            // makeLine uses the same two figures for xEnd; they must change together.
            const auto reserve = [&] (int endBar) { return s * (endBar == bars ? 2.4f : 0.4f); };

            std::vector<std::pair<int, int>> lines;
            int first = 0;

            while (first < bars)
            {
                const auto available = in.rightEdge - musicStart (first);
                // The first bar is taken without a test, so a bar wider than the line still gets a
                // line of its own and the loop moves on.
                auto end = first + 1;
                auto sum = w.bar[(size_t) first];

                // The reserve is that of the line as it would be with this bar added, as taking
                // the last bar brings in the larger one.
                while (end < bars && sum + w.bar[(size_t) end] <= available - reserve (end + 1))
                    sum += w.bar[(size_t) end++];

                lines.emplace_back (first, end);
                first = end;
            }

            const auto count = (int) lines.size();

            if (count >= 2)
            {
                const auto runFits = [&] (int f, int e)
                {
                    // A single bar passes even when too wide, since it cannot be divided further.
                    return e - f <= 1 || barSum (w, f, e) <= in.rightEdge - musicStart (f) - reserve (e);
                };

                // Even runs first (lengths differ by one at most, longer runs first), so that sixteen bars on
                // six lines read 3 3 3 3 2 2 rather than leaving one stretched bar alone at the end; then runs
                // of the rounded-up length; else the greedy lines stay.
                const auto tryRuns = [&] (const std::vector<int>& lengths)
                {
                    std::vector<std::pair<int, int>> runs;
                    int f = 0;

                    for (const auto length : lengths)
                    {
                        const auto e = std::min (bars, f + length);

                        if (e <= f || ! runFits (f, e))
                            return false;

                        runs.emplace_back (f, e);
                        f = e;
                    }

                    // The runs must cover all bars on the same number of lines as the greedy pass,
                    // so evening out never adds or removes a line.
                    if (f != bars || (int) runs.size() != count)
                        return false;

                    lines = runs;
                    return true;
                };

                std::vector<int> even;

                // Seven bars on three lines give 3 2 2.
                for (int i = 0; i < count; ++i)
                    even.push_back (bars / count + (i < bars % count ? 1 : 0));

                // Division rounded up: seven bars on three lines give 3 3 1. Nine bars on six
                // lines give 2 2 2 2 1, only five runs, which tryRuns refuses.
                const auto per = (bars + count - 1) / count;
                std::vector<int> rounded;

                for (int f = 0; f < bars; f += per)
                    rounded.push_back (std::min (per, bars - f));

                // tryRuns replaces lines only when it succeeds, so a failed attempt leaves the
                // greedy result in place.
                if (! tryRuns (even))
                    tryRuns (rounded);
            }

            return lines;
        }

        ScoreLine makeLine (const ScoreLayoutInput& in, const Widths& w, int f, int e)
        {
            const auto s = in.s;
            const auto tpb = std::max (1, in.ticks.ticksPerBar);
            const auto total = in.ticks.totalTicks;

            ScoreLine line;
            line.firstBar = f;
            line.endBar = e;
            line.xStart = f == 0 ? in.header.firstMusicStart : in.header.otherMusicStart;
            line.xEnd = in.rightEdge - s * (e == in.ticks.bars ? 2.4f : 0.4f);

            // One factor stretches or squeezes the whole line: bars with a natural width of 400
            // over 500 pixels give 1.25. The lower limit of 1 prevents division by zero.
            const auto scale = (line.xEnd - line.xStart) / std::max (barSum (w, f, e), 1.0f);
            auto x = line.xStart;

            for (int b = f; b < e; ++b)
            {
                line.barX.push_back (x);
                // The 0.8 s must equal what measureWidths added to the bar for an accidental on
                // its first tick, or the columns would no longer fill the bar exactly.
                auto columnX = x + scale * (1.5f * s + (w.accidentalTicks.count (b * tpb) > 0 ? 0.8f * s : 0.0f));
                const auto from = b * tpb;
                const auto to = std::min (total, (b + 1) * tpb);

                for (auto it = w.column.lower_bound (from); it != w.column.end() && it->first < to; ++it)
                {
                    line.columns[it->first] = columnX;
                    line.anchors.push_back ({ it->first, columnX });
                    columnX += scale * it->second;
                }

                x += scale * w.bar[(size_t) b];
            }

            // With this entry barX has one more element than the line has bars, which
            // drawScoreLine relies on.
            line.barX.push_back (line.xEnd);
            // The closing anchor stands 0.6 s, scaled, before the line's end: the padding left
            // after the last column (2.1 less 1.5).
            line.anchors.push_back ({ std::min (total, e * tpb), line.xEnd - 0.6f * s * scale });
            return line;
        }
    }

    std::vector<Notated> lineItems (const StaffVoice& voice, const ScoreLine& line, const ScoreTicks& ticks)
    {
        const auto from = std::min (ticks.totalTicks, line.firstBar * ticks.ticksPerBar);
        const auto to = std::min (ticks.totalTicks, line.endBar * ticks.ticksPerBar);
        std::vector<Notated> items;

        // Selecting by start is enough, because splitSpan lets no item cross a bar line and lines
        // break only at bar lines.
        for (const auto& item : voice.items)
            if (item.start >= from && item.start < to)
                items.push_back (item);

        return items;
    }

    StaffContext lineStaffContext (const ScoreLayoutInput& in, const ScoreLine& line, float staffTop, bool lastLine)
    {
        const auto s = in.s;
        StaffContext c;
        c.s = s;
        c.trebleTop = staffTop;
        c.trebleBottom = staffTop + 4.0f * s;
        c.bassTop = c.trebleBottom + line.lowerGap;
        c.bassBottom = c.bassTop + 4.0f * s;
        c.ticksPerBar = in.ticks.ticksPerBar;
        c.beatTicks = in.ticks.beatTicks;
        c.spell = in.spell;

        if (in.spell != nullptr)
            c.keyAlterations = in.spell->key;

        // The context keeps a pointer, so the line must stay alive and in place while the context
        // is used.
        c.line = &line;
        c.lineRight = lastLine ? in.rightEdge : line.xEnd;
        c.glyphs = in.glyphs;
        return c;
    }

    ScoreLayoutResult layoutScore (const ScoreLayoutInput& in)
    {
        ScoreLayoutResult result;

        if (in.voices == nullptr || in.ticks.bars <= 0)
            return result;

        const auto s = in.s;
        const auto widths = measureWidths (in);
        auto runningY = in.exportMode ? 4.0f : 6.0f;

        // All lines are added before any is measured, so references and pointers into the vector
        // stay valid in the loop below.
        for (const auto& [f, e] : breakLines (in, widths))
            result.lines.push_back (makeLine (in, widths, f, e));

        for (size_t i = 0; i < result.lines.size(); ++i)
        {
            auto& line = result.lines[i];

            // Measure on model staves: upper top line at 0, bass staff ten spaces down.
            auto context = lineStaffContext (in, line, 0.0f, i + 1 == result.lines.size());
            // lowerGap is a result of this measurement and not known yet, so a fixed distance
            // stands in for it.
            context.bassTop = 10.0f * s;
            context.bassBottom = 14.0f * s;
            // These starting extents act as minimums, so a line with no notes still gets its
            // normal gaps.
            Extent upper { -s, 5.0f * s };
            Extent bass { 10.0f * s, 14.0f * s };

            for (const auto& voice : *in.voices)
                engraveStaff (context, lineItems (voice, line, in.ticks), voice.treble, voice.voice,
                              voice.verticalOffset, voice.treble ? upper : bass);

            const auto below = upper.maxY - 4.0f * s;
            // Negative when notes rise above the bass staff, so subtracting it below widens the
            // gap. With s = 10, notes 30 below the upper staff and 20 above the bass staff give 30
            // + 20 + 12 = 62, more than the minimum of 50.
            const auto above = bass.minY - 10.0f * s;
            const auto bassDepth = bass.maxY - 10.0f * s;
            line.lowerGap = std::max (below - above + 1.2f * s, 5.0f * s);
            line.tabGap = std::max (below + 1.3f * s, 3.5f * s);

            // Measured from the top line of the upper staff, as top is, so their difference is the
            // line's height.
            const auto bottom = in.piano ? 4.0f * s + line.lowerGap + std::max (bassDepth, 4.0f * s)
                                         : 4.0f * s + line.tabGap + 5.0f * tabSpacing * s;
            // Always negative here: with s = 10 and no high notes it is -12 - 6 - 19 = -37, which
            // puts the staff 37 pixels below the line's upper edge.
            const auto top = std::min (upper.minY, -1.2f * s) - 0.6f * s - 19.0f;
            line.staffOffset = -top;
            line.height = bottom + 0.8f * s - top;
            line.y = runningY;
            runningY += line.height + s * (in.exportMode ? 2.0f : 1.6f);
        }

        // Includes the gap added after the last line.
        result.contentHeight = runningY;
        return result;
    }

    std::uint64_t layoutSignature (const LayoutSignatureInput& in) noexcept
    {
        // Wrapping arithmetic: a change detector, not a value.
        const auto u = [] (std::int64_t v) { return static_cast<std::uint64_t> (v); };
        std::uint64_t key = in.exportMode ? 3u : 0u;

        // In mode 0 a change of tabKey alone leaves the signature as it was.
        if (in.scoreMode >= 1)
            key += std::uint64_t { 13 } * in.tabKey;

        // The factor 12 keeps each pair of mode and key distinct while the mode stays within 0 to
        // 11.
        key += std::uint64_t { 977 } * u (in.modeParameter + 12 * in.keyParameter);
        key += std::uint64_t { 31 } * in.noteSignature;
        key += std::uint64_t { 7 } * u (std::clamp (in.scoreMode, 0, 2));
        key += std::uint64_t { 131 } * u (in.width);
        key += std::uint64_t { 7919 } * u (in.ticksPerBar);
        key += std::uint64_t { 104729 } * u (in.totalTicks);
        return key;
    }
}
