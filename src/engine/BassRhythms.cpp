/*
 * Lists the bass rhythm names in table order and sorts a meter into one of three families.
 */
#include "BassRhythms.h"

namespace bass
{
    juce::StringArray rhythmNames()
    {
        juce::StringArray names;
        for (const auto& row : rhythms)
            names.add (row.name);

        return names;
    }

    MeterFamily meterFamilyFor (double barLength, double beatLength) noexcept
    {
        // Tested first because a 6/8 bar is as long as a 3/4 bar (3 quarters); only its
        // 1.5-quarter beat differs.
        if (beatLength > 1.2)
            return MeterFamily::sixEight;

        return barLength < 3.5 ? MeterFamily::threeFour : MeterFamily::fourFour;
    }
}
