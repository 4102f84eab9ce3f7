/*
 * Turns attribute text into numbers that later code can use without range errors of its own type:
 * integers saturate digit by digit, and doubles that are not finite give way to the fallback.
 */
#include "StateValues.h"

#include <cmath>
#include <limits>

namespace savedstate
{
    int parseInteger (const juce::String& text) noexcept
    {
        auto p = text.getCharPointer();

        while (p.isWhitespace())
            ++p;

        bool negative = false;
        if (*p == '-' || *p == '+')
            negative = (p.getAndAdvance() == '-');

        // One above the largest int, since the negative side reaches one further. Capping after
        // each digit keeps the product within 64 bits: "-2147483648" survives exactly, while
        // "2147483648" becomes 2147483647.
        constexpr juce::int64 limit = juce::int64 (std::numeric_limits<int>::max()) + 1;
        juce::int64 magnitude = 0;

        while (p.isDigit())
            magnitude = juce::jmin (limit, magnitude * 10 + (p.getAndAdvance() - '0'));

        const auto value = negative ? -magnitude : magnitude;
        return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
    }

    int readInt (const juce::XmlElement& element, const juce::String& name, int fallback)
    {
        if (! element.hasAttribute (name))
            return fallback;

        return parseInteger (element.getStringAttribute (name));
    }

    double readDouble (const juce::XmlElement& element, const juce::String& name, double fallback)
    {
        if (! element.hasAttribute (name))
            return fallback;

        const auto value = element.getStringAttribute (name).getDoubleValue();
        return std::isfinite (value) ? value : fallback;
    }
}
