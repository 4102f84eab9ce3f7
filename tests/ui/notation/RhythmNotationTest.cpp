/*
 * Checks how played notes become written rhythm, on a grid of 24 ticks to the quarter note.
 * groupChords joins notes in ticks into chord events and snaps their ends; collectPartNotes yields
 * such events for one part, from notes timed in bars. notateRhythm then splits the events into
 * written values and fills the gaps with rests. Grouping and notating have to use the same grid,
 * since it holds the bar, the beat and the end of the chain.
 */
#include "ui/notation/engraving/engraving.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
    using namespace notation;

    RhythmGrid grid44 (int bars)
    {
        RhythmGrid g;
        g.ticksPerBar = 96;
        g.beatTicks = 24;
        g.totalTicks = 96 * bars;
        return g;
    }

    // Six eighths of 12 ticks make the bar, and a beat is a dotted quarter of 36.
    RhythmGrid grid68 (int bars)
    {
        RhythmGrid g;
        g.ticksPerBar = 72;
        g.beatTicks = 36;
        g.compound = true;
        g.totalTicks = 72 * bars;
        return g;
    }

    // Items as text: start:ticks plus "r" for a rest, "R" for a whole-bar rest, "." dotted, "t" triplet,
    // "~" tied to the next.
    std::string describe (const std::vector<Notated>& items)
    {
        std::ostringstream out;

        for (const auto& item : items)
        {
            out << item.start << ':' << item.ticks;

            // Tested first: a rest has no pitches, so the next branch would mark a whole-bar rest
            // as a plain one.
            if (item.wholeBarRest)
                out << 'R';
            else if (item.pitches.empty())
                out << 'r';

            if (item.value().dotted)
                out << '.';

            if (item.value().triplet)
                out << 't';

            if (item.tieToNext)
                out << '~';

            // The last item is followed by a space too, so expected strings end with one.
            out << ' ';
        }

        return out.str();
    }

    std::vector<Notated> notate (std::vector<ChordEvent> events, const RhythmGrid& g)
    {
        return notateRhythm (events, g);
    }

    TEST (RhythmNotation, WritesValuesSplitWhereAReaderExpects)
    {
        struct Case
        {
            const char* name;
            std::vector<ChordEvent> events;
            RhythmGrid grid;
            const char* expected;
        };

        const std::vector<int> c4 { 60 };

        // A half note from 24 to 72 crosses the middle of the bar at 48 and becomes two tied
        // quarters, while 48 to 96 stays whole. Five beats, 120 ticks, give 96 tied over the bar
        // line to 24. An off-beat quarter, 12 to 36, is split at the beat on 24. A silence of 36
        // ticks is written as 24 + 12 in 4/4 but as one dotted rest in 6/8.
        const Case cases[] = {
            { "empty voice over two bars", {}, grid44 (2), "0:96R 96:96R " },
            { "five beats", { { 0, 120, c4 } }, grid44 (2), "0:96~ 96:24 120:24r 144:48r " },
            { "half note on beat 2", { { 24, 72, c4 } }, grid44 (1), "0:24r 24:24~ 48:24 72:24r " },
            { "half note on beat 3", { { 48, 96, c4 } }, grid44 (1), "0:48r 48:48 " },
            { "two-beat rest on beat 2", { { 0, 24, c4 }, { 72, 96, c4 } }, grid44 (1), "0:24 24:24r 48:24r 72:24 " },
            { "two-beat rest on beat 3", { { 0, 48, c4 } }, grid44 (1), "0:48 48:48r " },
            { "off-beat quarter", { { 12, 36, c4 } }, grid44 (1), "0:12r 12:12~ 24:12 36:12r 48:48r " },
            { "dotted quarter on the beat", { { 0, 36, c4 } }, grid44 (1), "0:36. 36:12r 48:48r " },
            { "dotted rest only in compound time", { { 36, 48, c4 } }, grid44 (1), "0:24r 24:12r 36:12 48:48r " },
            { "triplet eighths", { { 0, 8, c4 }, { 8, 16, c4 }, { 16, 24, c4 } }, grid44 (1),
              "0:8t 8:8t 16:8t 24:24r 48:48r " },
            { "6/8 dotted rest", { { 36, 72, c4 } }, grid68 (1), "0:36r. 36:36. " },
            { "6/8 dotted half", { { 0, 72, c4 } }, grid68 (1), "0:72. " },
            { "6/8 eighths", { { 0, 12, c4 }, { 12, 24, c4 }, { 24, 36, c4 }, { 36, 54, c4 } }, grid68 (1),
              "0:12 12:12 24:12 36:18. 54:18r. " },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EXPECT_EQ (describe (notate (c.events, c.grid)), c.expected);
        }
    }

    TEST (RhythmNotation, GroupingSnapsEndsToTheBeatsGrid)
    {
        struct Case
        {
            const char* name;
            std::vector<TickNote> notes;
            RhythmGrid grid;
            std::vector<std::pair<int, int>> events;    // start, end
        };

        // An end moves to the nearest multiple of 6, so 8 becomes 6 and 20 becomes 18, unless the
        // next event starts within 6 ticks: then 8 is drawn out to 10. Starts on 8 and 16 put a
        // 4/4 beat on an 8-tick grid. In 6/8 the ends at 8 and 16 stay because the next chord
        // starts there. An end past the chain is cut to it, 200 to 96.
        const Case cases[] = {
            { "8 ticks snap to 6", { { 0, 8, 60 }, { 24, 30, 60 } }, grid44 (1), { { 0, 6 }, { 24, 30 } } },
            { "next event within 6 ticks: end there", { { 0, 8, 60 }, { 10, 20, 62 } }, grid44 (1), { { 0, 10 }, { 10, 18 } } },
            { "triplet beat keeps 8", { { 0, 8, 60 }, { 8, 16, 60 }, { 16, 24, 60 } }, grid44 (1),
              { { 0, 8 }, { 8, 16 }, { 16, 24 } } },
            { "no triplets in compound time", { { 0, 8, 60 }, { 8, 16, 60 }, { 16, 24, 60 } }, grid68 (1),
              { { 0, 8 }, { 8, 16 }, { 16, 24 } } },
            { "odd thirty-second start uses a 3-tick grid", { { 3, 7, 60 } }, grid44 (1), { { 3, 6 } } },
            { "a note at the end of the chain is dropped", { { 96, 120, 60 }, { 0, 200, 62 } }, grid44 (1), { { 0, 96 } } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto events = groupChords (c.notes, c.grid);
            // Fatal on a mismatch, since the loop indexes both lists with one counter.
            ASSERT_EQ (events.size(), c.events.size());

            for (size_t i = 0; i < events.size(); ++i)
            {
                EXPECT_EQ (events[i].start, c.events[i].first) << i;
                EXPECT_EQ (events[i].end, c.events[i].second) << i;
            }
        }
    }

    TEST (RhythmNotation, TripletsOnlyInSimpleTime)
    {
        // Three notes of 8 ticks fill one 4/4 beat as a triplet. The same notes in 6/8 may be
        // written in other values, but none marked as a triplet.
        const std::vector<TickNote> notes { { 0, 8, 60 }, { 8, 16, 62 }, { 16, 24, 64 } };

        const auto simple = notateRhythm (groupChords (notes, grid44 (1)), grid44 (1));
        ASSERT_GE (simple.size(), 3u);

        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE (simple[i].value().triplet) << i;

        for (const auto& item : notateRhythm (groupChords (notes, grid68 (1)), grid68 (1)))
            EXPECT_FALSE (item.value().triplet);
    }

    TEST (RhythmNotation, SamePitchTwiceIsOnePitchAndPlayingMarksTheSoundingItem)
    {
        const auto events = groupChords ({ { 0, 24, 60 }, { 0, 24, 60 }, { 0, 24, 64 } }, grid44 (1));
        ASSERT_EQ (events.size(), 1u);
        EXPECT_EQ (events[0].pitches, (std::vector<int> { 60, 64 }));

        auto g = grid44 (1);
        g.highlight = true;
        g.playTick = 30;
        const auto items = notateRhythm ({ { 0, 48, { 60 } } }, g);
        ASSERT_EQ (items.size(), 2u);
        EXPECT_TRUE (items[0].playing);    // the half note 0..48 holds tick 30
        EXPECT_FALSE (items[1].playing);   // a rest never plays
    }

    // Serves as the note type for collectPartNotes, which therefore has to be a template that
    // reads fields by these names.
    struct DisplayNoteLike
    {
        double start, end;
        int pitch;
        int part, melody;
    };

    TEST (RhythmNotation, CollectsOnePartAndNeverTheMelody)
    {
        // Times are in bars, so 0.25 is tick 24 and 0.5 is tick 48. Part 0 keeps 60 and 64; 72
        // belongs to part 0 too but is marked as melody and left out.
        const std::vector<DisplayNoteLike> notes { { 0.0, 0.25, 60, 0, 0 }, { 0.0, 0.5, 36, 1, 0 },
                                                   { 0.25, 0.5, 72, 0, 1 }, { 0.5, 0.5, 64, 0, 0 } };
        const auto chords = collectPartNotes (notes, 0, grid44 (1));
        ASSERT_EQ (chords.size(), 2u);
        EXPECT_EQ (chords[0].pitches, std::vector<int> { 60 });
        EXPECT_EQ (chords[1].start, 48);   // zero-length note gets one tick, then the grid
        const auto bass = collectPartNotes (notes, 1, grid44 (1));
        ASSERT_EQ (bass.size(), 1u);
        EXPECT_EQ (bass[0].pitches, std::vector<int> { 36 });
    }
}
