#pragma once

#include "Style.h"
#include "UserStyleGrid.h"

#include <functional>
#include <span>

namespace userstyle
{
    /** One part's pattern text from a group of grid rows: per step the tokens of the rows whose hit starts
        there, in group order and each followed by "m" when soft; else the release token where a hit of the
        group ends; else ".". Steps are joined with one blank. Needs a sized grid with at least steps steps.
    */
    juce::String rhythmFromRows (int steps, const Grid& grid, std::span<const int> rowGroup,
                                 const juce::String& releaseToken,
                                 const std::function<juce::String (int row)>& rowToken);

    /** The playable 4/4 style of a sized grid: chord layer from rows 0, 4, 3, 2, 1, 5, bass layer from rows
        8, 7, 6, named after the grid ("User" when unnamed).
    */
    styles::Style build (const Grid& grid);
}
