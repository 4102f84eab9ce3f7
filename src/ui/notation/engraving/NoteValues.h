#pragma once

#include <array>

namespace notation
{
    /** Ticks of a quarter note in the score; a whole note is 96. */
    inline constexpr int ticksPerQuarter = 24;

    /** Written note kinds. */
    enum NoteKind
    {
        wholeNote = 0,
        halfNote,
        quarterNote,
        eighthNote,
        sixteenthNote,
        thirtySecondNote
    };

    /** One written value: its length in ticks, its kind and whether it is dotted or a triplet. */
    struct NoteValue
    {
        int ticks;
        int kind;
        bool dotted;
        bool triplet;
    };

    /** The values the score writes, in order of preference. */
    inline constexpr std::array<NoteValue, 13> noteValues { {
        { 96, wholeNote,        false, false },
        { 72, halfNote,         true,  false },
        { 48, halfNote,         false, false },
        { 36, quarterNote,      true,  false },
        { 24, quarterNote,      false, false },
        { 18, eighthNote,       true,  false },
        { 16, quarterNote,      false, true  },
        { 12, eighthNote,       false, false },
        {  9, sixteenthNote,    true,  false },
        {  8, eighthNote,       false, true  },
        {  6, sixteenthNote,    false, false },
        {  4, sixteenthNote,    false, true  },
        {  3, thirtySecondNote, false, false },
    } };
}
