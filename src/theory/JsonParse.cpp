#include "JsonParse.h"

namespace theory
{
    namespace
    {
        bool shallowEnough (const juce::String& json)
        {
            constexpr int limit = 64;
            int depth = 0;
            bool inString = false;

            for (auto p = json.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();

                if (inString)
                {
                    if (c == '\\' && ! p.isEmpty())
                        ++p;
                    else if (c == '"')
                        inString = false;
                }
                else if (c == '"')
                {
                    inString = true;
                }
                else if ((c == '[' || c == '{') && ++depth > limit)
                {
                    return false;
                }
                else if (c == ']' || c == '}')
                {
                    --depth;
                }
            }

            return true;
        }
    }

    juce::var parseJson (const juce::String& text)
    {
        return shallowEnough (text) ? juce::JSON::parse (text) : juce::var();
    }
}
