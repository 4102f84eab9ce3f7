#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace theory
{
    /** Writes one JSON object on one line, members in call order: ", " between members and array elements,
        ": " after each key, integers in decimal, text as UTF-8 with only quote, backslash and control
        characters escaped. JUCE's own writer escapes every non-ASCII character, which our files do not.
    */
    class JsonLine
    {
    public:
        JsonLine& member (const char* key, int value);
        JsonLine& member (const char* key, const juce::String& text);
        JsonLine& member (const char* key, const std::vector<int>& values);
        JsonLine& member (const char* key, const std::vector<std::vector<int>>& rows);

        /** The object so far, closed. */
        juce::String toString() const;

    private:
        void startMember (const char* key);

        juce::MemoryOutputStream out;
    };
}
