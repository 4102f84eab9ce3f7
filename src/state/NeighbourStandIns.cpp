/*
 * Collects the drum kit names in table order, localised anew at each call.
 */
#include "NeighbourStandIns.h"

#include <localisation/localisation.h>
#include <sound/sound.h>

namespace standin
{
    juce::StringArray kitNames()
    {
        juce::StringArray names;
        for (const auto& kit : drums::kits)
            names.add (localise (kit.name));

        return names;
    }
}
