#pragma once

#include <juce_core/juce_core.h>

/** Three MIDI bytes and their time in quarter notes, for the recording ring. */
struct RecordedMessage
{
    juce::uint8 bytes[3] {};
    double time = 0.0;
};
