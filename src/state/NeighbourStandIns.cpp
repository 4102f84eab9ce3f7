#include "NeighbourStandIns.h"

namespace standin
{
    namespace
    {
        juce::StringArray numbered (const char* stem, int count)
        {
            juce::StringArray names;
            for (int i = 0; i < count; ++i)
                names.add (juce::String (stem) + " " + juce::String (i + 1));

            return names;
        }
    }

    juce::String localise (const char* source)   { return juce::String::fromUTF8 (source); }
    juce::StringArray timeSignatureRows()         { return { "4/4", "3/4", "2/4", "5/4", "6/8", "12/8" }; }
    juce::StringArray instrumentNames()           { return numbered ("Sound", 62); }
    juce::StringArray styleNames()                { return numbered ("Style", 62); }
    juce::StringArray kitNames()                  { return numbered ("Kit", 7); }
    juce::StringArray grooveNames()               { return numbered ("Groove", 28); }
}
