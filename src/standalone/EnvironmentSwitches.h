#pragma once

#include <juce_core/juce_core.h>

/** The program's diagnostics and unattended-run switches, read from the environment. */
namespace switches
{
    /** True when the variable exists and holds at least one character; its value is not looked at. */
    bool isSet (const char* name);

    /** The QV_QUIT_AFTER rule: leading white space, an optional sign, then decimal digits up to the first other
        character; no digits give 0. The result is the number of seconds after which to quit, or 0 for never
        (negative values and values too large for an int mean never too). */
    int parseQuitAfter (const juce::String& text);

    /** parseQuitAfter of the variable QV_QUIT_AFTER, or 0 when it is unset. */
    int quitAfterSeconds();
}
