#pragma once

#include <juce_core/juce_core.h>

/** How the saved state's attributes are read: integers like the C library's decimal conversion (saturating
    instead of overflowing), doubles with the framework's conversion, defaults for missing items. */
namespace savedstate
{
    /** Leading spaces, an optional sign and decimal digits, stopping at the first other character; no digits
        give 0. Values beyond the int range saturate at its ends. */
    int parseInteger (const juce::String& text) noexcept;

    /** The integer of an attribute, or fallback when the attribute is missing. */
    int readInt (const juce::XmlElement& element, const juce::String& name, int fallback);

    /** The double of an attribute, or fallback when it is missing or does not give a finite number. */
    double readDouble (const juce::XmlElement& element, const juce::String& name, double fallback);

    /** v reduced modulo 12 into 0..11, for any int. */
    constexpr int wrapPitchClass (int v) noexcept
    {
        return ((v % 12) + 12) % 12;
    }
}
