#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace userstyle
{
    /** The user's own style as a grid of nine rows by 16 or 32 sixteenth steps (4/4). Rows 0-5 play in the
        chord part (whole chord, notes 4, 3, 2, 1, note 3 an octave down), rows 6-8 in the bass (octave, fifth,
        root). Once sized, every row and flag array holds bars × 16 entries and no hit runs past the last step.
    */
    struct Grid
    {
        static constexpr int numRows = 9;
        static constexpr int stepsPerBar = 16;

        juce::String name;                                  // as typed; empty for an unnamed style
        int bars = 1;                                       // 1 or 2
        std::array<std::vector<int>, numRows> rows;         // length in steps of the hit starting here; 0 = none
        std::array<std::vector<bool>, numRows> soft;        // the hit starting here is played soft

        /** The number of steps of the grid, bars × 16. */
        int numSteps() const noexcept { return bars * stepsPerBar; }

        /** Sets bars to 2 for n >= 2, else 1, and sizes every row: growing repeats the hits (not soft),
            shrinking cuts the hits at the new end.
        */
        void resize (int newBars);

        bool operator== (const Grid&) const = default;
    };

    /** Fills grid from its JSON text. False, with grid unchanged, when the text is not an object with a "rows"
        array; everything else is read leniently. Version 1 files (one chord row, three bass rows) are mapped
        onto rows 0, 8, 7 and 6.
    */
    bool fromJson (const juce::String& text, Grid& grid);

    /** The one-line JSON text of a sized grid; a soft hit is stored as a negative length. */
    juce::String toJson (const Grid& grid);

    /** The folder of the user's style files (application data, "Quorvelle", "Styles"). Not created. */
    juce::File stylesFolder();

    /** The preferred ".qvstyle" file of a style name; "Style" for a blank one. Does not touch the disk. */
    juce::File filePath (const juce::String& name);

    /** The existing file that holds the style called name (filePath or a numbered copy of it), or a file that
        does not exist.
    */
    juce::File savedStyleFile (const juce::String& name);

    /** [message thread] Writes grid as its style file: replaces the file holding its name, never another
        style's file whose name makes the same file name. Returns the file written, or a file that does not
        exist.
    */
    juce::File saveStyle (const Grid& grid);
}
