#pragma once

#include <juce_core/juce_core.h>

namespace theory
{
    /** A number read leniently from a JSON value as a 32-bit integer: numbers, number texts and booleans are
        read as a double, cut toward zero and clamped to the 32-bit range; anything else, and every NaN or
        infinity, reads as 0. Never converts an out-of-range double.
    */
    int jsonInt (const juce::var& value) noexcept;

    /** |v|, where the most negative integer, whose magnitude no int holds, gives 0. */
    int magnitude (int v) noexcept;
}
