#pragma once

namespace theory
{
    /** A chord quality: the suffix of its chord symbol and its intervals above the root. */
    struct Quality
    {
        const char* suffix; // written after the root name; "" for the major triad
        int count;          // number of notes, 3..7
        int intervals[7];   // semitones above the root, ascending; 0 from position count on
    };

    inline constexpr int numQualities = 27;

    /** The chord qualities by id; a chromatic slot stores the row number, so the order is fixed. */
    extern const Quality qualities[numQualities];

    /** A quality id clamped to a row of the quality table (0..26). */
    constexpr int clampQuality (int quality) noexcept
    {
        return quality < 0 ? 0 : (quality >= numQualities ? numQualities - 1 : quality);
    }

    inline constexpr int numChordTypes = 5;

    /** The scale steps that each chord type of a degree stacks: triad, sus2, sus4, seventh, ninth. Rows shorter
        than five steps are padded with zeros, which are never read. */
    extern const int chordSteps[numChordTypes][5];

    /** The note counts of the five chord types. */
    extern const int chordSizes[numChordTypes];

    /** A chord type clamped to 0..4. */
    constexpr int clampChordType (int type) noexcept
    {
        return type < 0 ? 0 : (type >= numChordTypes ? numChordTypes - 1 : type);
    }
}
