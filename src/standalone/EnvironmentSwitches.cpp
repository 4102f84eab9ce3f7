/*
 * Reads switches from the environment; an empty variable counts as not set, and quitAfterSeconds
 * leaves all number rules to parseQuitAfter.
 */
#include "EnvironmentSwitches.h"

#include <cstdlib>

namespace switches
{
    bool isSet (const char* name)
    {
        const char* value = std::getenv (name);
        return value != nullptr && *value != 0;
    }

    // " +12s" gives 12, "-5" gives 0, and "abc" gives 0.
    int parseQuitAfter (const juce::String& text)
    {
        auto p = text.getCharPointer();

        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        bool negative = false;
        if (*p == '+' || *p == '-')
        {
            negative = (*p == '-');
            ++p;
        }

        juce::int64 value = 0;
        bool anyDigit = false;
        while (juce::CharacterFunctions::isDigit (*p))
        {
            anyDigit = true;
            value = value * 10 + (juce::int64) (*p - '0');
            // Tested after every digit, so the 64-bit value cannot overflow: it is at most ten
            // times the int limit plus 9. 2147483648 already gives 0.
            if (value > std::numeric_limits<int>::max())
                return 0;   // a count of seconds no run lasts: treat like no limit rather than wrapping
            ++p;
        }

        if (! anyDigit || negative)
            return 0;

        return (int) value;
    }

    int quitAfterSeconds()
    {
        const char* value = std::getenv ("QV_QUIT_AFTER");
        return value == nullptr ? 0 : parseQuitAfter (juce::String::fromUTF8 (value));
    }
}
