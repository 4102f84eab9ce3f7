#pragma once

#include "NoteValues.h"

#include <cmath>
#include <set>
#include <vector>

namespace notation
{
    /** The time grid of one score: what rhythm notation reads of the meter and the play position. */
    struct RhythmGrid
    {
        int ticksPerBar = 96;
        int beatTicks = 24;     // 36 in compound time
        bool compound = false;
        int totalTicks = 0;
        bool highlight = false; // show what sounds at playTick
        int playTick = 0;
    };

    /** One sounding note of a part, in ticks. */
    struct TickNote
    {
        int start = 0;
        int end = 0;
        int pitch = 0;
    };

    /** The notes that start together: each pitch once, in order of arrival. */
    struct ChordEvent
    {
        int start = 0;
        int end = 0;
        std::vector<int> pitches;
    };

    /** One written chord, note or rest of a staff voice. */
    struct Notated
    {
        int start = 0;
        int ticks = 0;
        int valueRow = 0;               // row of noteValues
        std::vector<int> pitches;       // empty for a rest
        bool tieToNext = false;
        bool playing = false;
        bool wholeBarRest = false;      // value row 0, ticks = the bar

        const NoteValue& value() const noexcept   { return noteValues[(size_t) valueRow]; }
    };

    /** The written items of one staff voice with its staff and voice. */
    struct StaffVoice
    {
        std::vector<Notated> items;
        bool treble = true;
        int voice = 0;                  // 0 single, +1 upper, -1 lower
        float verticalOffset = 0.0f;    // pixels, applied to rests
    };

    /** Groups notes by start into chord events and snaps their ends to the rhythm grid of their beat. */
    std::vector<ChordEvent> groupChords (const std::vector<TickNote>& notes, const RhythmGrid& grid);

    /** Writes the events of one voice as notes, tied notes and rests in the table's values. */
    std::vector<Notated> notateRhythm (const std::vector<ChordEvent>& events, const RhythmGrid& grid);

    /** Appends the items that write [from, to) with the pitches (a rest when empty); the notes are tied. */
    void splitSpan (int from, int to, const std::vector<int>& pitches, const RhythmGrid& grid,
                    const std::set<int>& tripletBeats, std::vector<Notated>& out);

    /** A bar position rounded to ticks, halves away from zero. */
    inline int barsToTicks (double bars, int ticksPerBar) noexcept
    {
        return (int) std::lround (bars * ticksPerBar);
    }

    /** The chord events of one part of the display notes (part 0 chords, 1 bass); melody notes are never
        taken. Works on any note with start and end in bars, pitch, part and melody fields. */
    template <typename DisplayNote>
    std::vector<ChordEvent> collectPartNotes (const std::vector<DisplayNote>& notes, int part, const RhythmGrid& grid)
    {
        std::vector<TickNote> ticks;

        for (const auto& n : notes)
        {
            if (n.melody != 0 || (n.part != 0) != (part != 0))
                continue;

            TickNote t { barsToTicks (n.start, grid.ticksPerBar), barsToTicks (n.end, grid.ticksPerBar), n.pitch };

            if (t.end <= t.start)
                t.end = t.start + 1;

            ticks.push_back (t);
        }

        return groupChords (ticks, grid);
    }
}
