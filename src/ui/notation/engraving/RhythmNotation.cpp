/*
 * Turns the raw notes of a part into written chords, tied notes and rests. groupChords merges
 * notes by start tick and snaps their ends; notateRhythm then walks those events with a cursor and
 * passes every event, and every gap between events, to splitSpan. splitSpan cuts at bar lines and
 * takes the first row of noteValues that rowFits accepts, so the order of that table decides the
 * notation. The events must be sorted and must not overlap, which groupChords sees to.
 */
#include "RhythmNotation.h"

#include <algorithm>
#include <map>

namespace notation
{
    namespace
    {
        bool inSet (const std::set<int>& set, int value)
        {
            return set.find (value) != set.end();
        }

        int roundToGrid (int ticks, int grid) noexcept
        {
            return grid * (int) std::lround ((double) ticks / grid);
        }

        bool rowFits (const NoteValue& row, int from, int barEnd, bool rest, const RhythmGrid& grid,
                      const std::set<int>& tripletBeats)
        {
            const auto w = grid.ticksPerBar;
            const auto a = grid.beatTicks;
            const auto m = row.ticks;
            const auto u = from % w;

            if (m > barEnd - from || m > w)
                return false;

            // A dotted value aligns to its undotted length, except in compound time, where a dotted value is
            // the beat itself (or its half) and aligns to its own length: otherwise a dotted quarter on the
            // second beat of 6/8 would be cut into four tied pieces.
            const auto undotted = row.dotted ? 2 * m / 3 : m;
            // Longer values need only start on a beat: with 24-tick beats a value of 48 aligns to
            // 24, while a dotted one of 18 aligns to 12.
            const auto alignment = row.triplet ? m : std::min (a, row.dotted && grid.compound ? m : undotted);

            if (alignment <= 0 || u % alignment != 0)
                return false;

            // In a four-beat bar a value may not hide the middle of the bar.
            if (w == 4 * a && u > 0 && u < w / 2 && u + m > w / 2)
                return false;

            if (! row.triplet)
            {
                if (row.dotted && rest && ! grid.compound)
                    return false;

                // The last tick, not the end, is compared, so a value that ends exactly on a beat
                // does not count as crossing it.
                if (u / a != (u + m - 1) / a)
                {
                    if (rest)
                    {
                        // A rest across beats must start the bar, or the second half of a
                        // four-beat bar, and end on a beat.
                        const auto startsWell = u == 0 || (w == 4 * a && u == w / 2);

                        if (! startsWell || (u + m) % a != 0)
                            return false;
                    }
                    else if (u % a != 0)
                    {
                        // A held note that starts off the beat is refused here, so a shorter value
                        // is chosen and the remainder is tied on.
                        return false;
                    }
                }
            }

            const auto beat = from / a;
            const auto intoBeat = from % a;

            if (inSet (tripletBeats, beat))
            {
                if (row.triplet)
                    return intoBeat + m <= a;

                // In a triplet beat a plain value may only start on the beat and fill whole beats;
                // anything shorter must come from a triplet row.
                return intoBeat == 0 && m % a == 0;
            }

            return ! row.triplet;
        }
    }

    std::vector<ChordEvent> groupChords (const std::vector<TickNote>& notes, const RhythmGrid& grid)
    {
        // The map yields one event per start, in time order, whatever the order of the notes.
        std::map<int, ChordEvent> byStart;

        for (const auto& n : notes)
        {
            if (n.start >= grid.totalTicks)
                continue;

            const auto end = std::min (n.end, grid.totalTicks);
            auto [it, added] = byStart.try_emplace (n.start, ChordEvent { n.start, end, {} });
            auto& event = it->second;

            // The longest note of a chord sets its length; shorter ones are written as long.
            if (! added)
                event.end = std::max (event.end, end);

            if (std::find (event.pitches.begin(), event.pitches.end(), n.pitch) == event.pitches.end())
                event.pitches.push_back (n.pitch);
        }

        std::vector<ChordEvent> events;
        events.reserve (byStart.size());

        for (auto& [start, event] : byStart)
            events.push_back (std::move (event));

        const auto a = std::max (1, grid.beatTicks);
        std::set<int> tripletSet, thirtySecondSet;

        for (const auto& e : events)
        {
            // Ticks 8 and 16 are the thirds of a 24-tick beat, so a start there marks the whole
            // beat as a triplet. Beats are numbered from the start of the score, not of the bar.
            if (! grid.compound && (e.start % a == 8 || e.start % a == 16))
                tripletSet.insert (e.start / a);

            if (e.start % 6 == 3)
                thirtySecondSet.insert (e.start / a);
        }

        for (size_t i = 0; i < events.size(); ++i)
        {
            auto& event = events[i];
            const auto next = i + 1 < events.size() ? events[i + 1].start : grid.totalTicks;
            // An event is cut where the next one starts, since a voice writes one chord at a time.
            const auto e = std::min (next, event.end);
            // The beat is that of the last sounding tick: an end at 24 belongs to beat 0, not to
            // beat 1.
            const auto beat = std::max (e - 1, event.start) / a;
            const auto step = inSet (tripletSet, beat) ? 8 : (inSet (thirtySecondSet, beat) ? 3 : 6);
            // With step 6 an end at 20 becomes 18; in a triplet beat, with step 8, an end at 13
            // becomes 16.
            auto snapped = roundToGrid (e, step);

            // A very short note would round back to its own start and vanish, so it gets one full
            // step.
            if (snapped <= event.start)
                snapped = event.start + step;

            // A gap smaller than a step closes up instead of leaving a tiny rest: an end snapped
            // to 18 with the next start at 22 and step 6 becomes 22. The same test pulls back an
            // end that was rounded past the next start.
            event.end = next - snapped < step ? next : snapped;
        }

        return events;
    }

    void splitSpan (int from, int to, const std::vector<int>& pitches, const RhythmGrid& grid,
                    const std::set<int>& tripletBeats, std::vector<Notated>& out)
    {
        const auto w = std::max (1, grid.ticksPerBar);
        const auto rest = pitches.empty();
        // Remembered because out already holds earlier items, which must not be tied to this
        // span's pieces.
        const auto firstAppended = out.size();

        while (from < to)
        {
            const auto barEnd = std::min ((from / w + 1) * w, to);

            // Only a rest that covers the bar from its first tick to its last qualifies; it takes
            // the bar's length, which need not match a row of the table.
            if (rest && barEnd - from == w && from % w == 0)
            {
                Notated item;
                item.start = from;
                item.ticks = w;
                item.valueRow = 0;
                item.wholeBarRest = true;
                out.push_back (item);
                from = barEnd;
                continue;
            }

            while (from < barEnd)
            {
                int chosen = -1;

                for (size_t row = 0; row < noteValues.size(); ++row)
                {
                    if (rowFits (noteValues[row], from, barEnd, rest, grid, tripletBeats))
                    {
                        chosen = (int) row;
                        break;
                    }
                }

                // When no value can start here the position moves on by one tick, which keeps the
                // loop finite; no item is written for that tick.
                if (chosen < 0)
                {
                    ++from;
                    continue;
                }

                Notated item;
                item.start = from;
                item.ticks = noteValues[(size_t) chosen].ticks;
                item.valueRow = chosen;
                item.pitches = pitches;
                out.push_back (std::move (item));
                from += noteValues[(size_t) chosen].ticks;
            }
        }

        if (! rest)
            for (auto i = firstAppended; i + 1 < out.size(); ++i)
                out[i].tieToNext = true;
    }

    std::vector<Notated> notateRhythm (const std::vector<ChordEvent>& events, const RhythmGrid& grid)
    {
        std::set<int> tripletBeats;
        const auto a = std::max (1, grid.beatTicks);

        if (! grid.compound)
        {
            for (const auto& e : events)
            {
                // Ends count here as well as starts, because a chord from 0 to 16 leaves a triplet
                // rest of 8 ticks behind it although it starts on the beat.
                for (const auto tick : { e.start, e.end })
                    if (tick % a == 8 || tick % a == 16)
                        tripletBeats.insert (tick / a);
            }
        }

        std::vector<Notated> items;
        int cursor = 0;

        for (const auto& e : events)
        {
            if (cursor < e.start)
                splitSpan (cursor, e.start, {}, grid, tripletBeats, items);

            splitSpan (e.start, e.end, e.pitches, grid, tripletBeats, items);
            cursor = e.end;
        }

        if (cursor < grid.totalTicks)
            splitSpan (cursor, grid.totalTicks, {}, grid, tripletBeats, items);

        // The range is half-open, so of several tied pieces only the one that holds playTick is
        // marked, and rests are not.
        for (auto& item : items)
            item.playing = grid.highlight && ! item.pitches.empty()
                           && item.start <= grid.playTick && grid.playTick < item.start + item.ticks;

        return items;
    }
}
