#pragma once

#include <vector>

namespace guitartab
{
    /** One note of the guitar arrangement; string and fret are filled in by arrange. */
    struct TabNote
    {
        int start = 0;      // onset in ticks
        int end = 0;        // tick at which the note stops sounding
        int pitch = 0;      // MIDI note; arrange replaces it by its value folded into 40..76
        int part = 0;       // 0 chord or pattern note, 1 bass, 2 melody: higher parts are kept first
        int string = 0;     // output: 0 (low E) to 5
        int fret = 0;       // output: pitch minus the open note of string
        int mark = 0;       // the caller's, carried through
    };

    /** The pitch raised or lowered by whole octaves into the range the tablature plays, 40..76. */
    int foldIntoGuitarRange (int pitch) noexcept;

    /** Chooses a string and fret for every note so that each moment is playable by one hand, the hand moves
        little and ringing notes are not cut off; notes that cannot be played together are dropped, least
        important first. Rewrites the list in time order. Never fails. [message thread] */
    void arrange (std::vector<TabNote>& notes);
}
