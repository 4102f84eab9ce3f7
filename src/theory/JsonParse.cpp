#include "JsonParse.h"

namespace theory
{
    namespace
    {
        // Follows the framework parser's own lexing: strings open with either quote and close only on the same
        // one, a backslash hides the next character. A closing bracket never takes the depth below zero, so
        // brackets that close nothing cannot pay for deeper nesting later in the text.
        bool shallowEnough (const juce::String& json)
        {
            constexpr int limit = 64;
            int depth = 0;
            juce::juce_wchar quote = 0;

            for (auto p = json.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();

                if (quote != 0)
                {
                    if (c == '\\' && ! p.isEmpty())
                        ++p;
                    else if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if ((c == '[' || c == '{') && ++depth > limit)
                {
                    return false;
                }
                else if ((c == ']' || c == '}') && depth > 0)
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
