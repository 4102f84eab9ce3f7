/*
 * Decides whether a JSON text can be taken as a user style or a user rhythm, keeping nothing of
 * what it parses. Both checks go through parsedObject, which measures the nesting first and hands
 * the text to juce::JSON only when that passes. Text nested too deep, a parse failure and a value
 * that is not an object all come back as a void var.
 */
#include "UserPartsStandIn.h"

namespace standin
{
    namespace
    {
        /** The framework's JSON parser recurses per bracket; text nested deeper than any user file is refused
            before it can exhaust the stack. */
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
                    // The character after a backslash is skipped, so an escaped quote does not end
                    // the string.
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
                    // 64 open brackets pass and the 65th is refused; brackets inside strings are
                    // not counted.
                    return false;
                }
                else if (c == ']' || c == '}')
                {
                    --depth;
                }
            }

            return true;
        }

        juce::var parsedObject (const juce::String& json)
        {
            if (! shallowEnough (json))
                return {};

            const auto parsed = juce::JSON::parse (json);
            return parsed.getDynamicObject() != nullptr ? parsed : juce::var();
        }
    }

    bool acceptsStyle (const juce::String& json)
    {
        return parsedObject (json).getDynamicObject() != nullptr;
    }

    bool acceptsRhythm (const juce::String& json)
    {
        // hasProperty is false for a void var, so a failed parse needs no test of its own. The
        // value of "steps" is not looked at.
        return parsedObject (json).hasProperty ("steps");
    }
}
