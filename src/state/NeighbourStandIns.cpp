#include "NeighbourStandIns.h"

#include <localisation/localisation.h>

namespace standin
{
    juce::StringArray kitNames()
    {
        juce::StringArray names;
        for (auto* name : { "Acoustic drums", "Lo-fi drums", "Drum machine 808", "Drum machine 909", "Pop", "Hip-Hop", "IDM" })
            names.add (localise (name));

        return names;
    }
}
